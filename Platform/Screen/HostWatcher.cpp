/*
 * Calls back when a named file is replaced or finished being written, by watching its folder with
 * inotify and reading the descriptor from a run-loop source. If the watch cannot be set up, no
 * source is added and the callback never runs.
 */
#include "Platform/Screen/HostWatcher.hpp"

#include <array>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>
#include <utility>

namespace platform::screen {

HostWatcher::HostWatcher(runtime::RunLoop& loop, const std::filesystem::path& file,
                         std::function<void()> changed)
    : loop_(loop), name_(file.filename().string()), changed_(std::move(changed)) {
    base::UniqueFd fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    const auto folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    // The host replaces the file by renaming a finished copy over it.
    if (!fd.valid() || ::inotify_add_watch(fd.get(), folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0) {
        return;
    }
    source_ = loop_.addReadSource(fd.get(), [this] { readEvents(); });
    fd_ = std::move(fd);
}

HostWatcher::~HostWatcher() {
    if (source_ != 0) {
        loop_.removeSource(source_);
    }
}

void HostWatcher::readEvents() {
    alignas(inotify_event) std::array<char, 4096> buffer;
    bool relevant = false;
    for (;;) {
        const ssize_t n = ::read(fd_.get(), buffer.data(), buffer.size());
        // The descriptor is non-blocking, so the loop drains every queued event and stops once
        // nothing is left.
        if (n <= 0) {
            break;
        }
        for (ssize_t offset = 0; offset < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + offset);
            relevant = relevant || (event->len > 0 && name_ == event->name);
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    // A burst of changes read in one pass gives a single call.
    if (relevant) {
        changed_();
    }
}

} // namespace platform::screen
