#pragma once

#include "Platform/Runtime/RunLoop.hpp"

#include <functional>
#include <vector>

namespace corvelane {

// The application object: the main run loop and the ordinary quit. Quitting runs the delegate's
// will-terminate step, then the will-terminate observers (the updater installs a staged update
// there), then ends the run loop. Main thread only.
class Application {
public:
    explicit Application(platform::runtime::RunLoop& loop) : loop_(loop) {}
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    platform::runtime::RunLoop& loop() { return loop_; }

    void setDelegateWillTerminate(std::function<void()> step) { delegateWillTerminate_ = std::move(step); }
    void addWillTerminateObserver(std::function<void()> observer) {
        willTerminateObservers_.push_back(std::move(observer));
    }

    // The ordinary quit, after which the process ends with `status`; a second request while
    // quitting does nothing.
    void terminate(int status = 0);
    bool isTerminating() const { return terminating_; }
    int exitStatus() const { return exitStatus_; }

private:
    platform::runtime::RunLoop& loop_;
    std::function<void()> delegateWillTerminate_;
    std::vector<std::function<void()>> willTerminateObservers_;
    bool terminating_ = false;
    int exitStatus_ = 0;
};

} // namespace corvelane
