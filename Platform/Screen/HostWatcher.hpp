#pragma once

#include "Foundation/UniqueFd.hpp"
#include "Platform/Runtime/RunLoop.hpp"

#include <filesystem>
#include <functional>

namespace platform::screen {

// Tells the run loop when another process has changed the host's state file (corvelane-host
// adding a window, say), so the screen can be redrawn without looking at the file all the time.
// Watches nothing when the file's folder cannot be watched.
class HostWatcher {
public:
    HostWatcher(runtime::RunLoop& loop, const std::filesystem::path& file, std::function<void()> changed);
    ~HostWatcher();
    HostWatcher(const HostWatcher&) = delete;
    HostWatcher& operator=(const HostWatcher&) = delete;

    bool isWatching() const { return source_ != 0; }

private:
    void readEvents();

    runtime::RunLoop& loop_;
    std::string name_;
    std::function<void()> changed_;
    base::UniqueFd fd_;
    runtime::RunLoop::SourceId source_ = 0;
};

} // namespace platform::screen
