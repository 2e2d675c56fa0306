#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform::host {
class Host;
}

namespace corvelane {

// Remembers the last activated app that is not this one, and runs a callback after every
// activation (this app's own included). The app has one, in its MacContext.
class FrontTracker : public std::enable_shared_from_this<FrontTracker> {
public:
    explicit FrontTracker(const std::shared_ptr<platform::host::Host>& host) : host_(host) {}
    FrontTracker(const FrontTracker&) = delete;
    FrontTracker& operator=(const FrontTracker&) = delete;
    ~FrontTracker();

    // Seeds from the frontmost app and starts observing activations.
    void start();

    std::optional<std::string> lastOtherBundleID;
    std::optional<std::int32_t> lastOtherPID;
    std::function<void()> onChange;
    std::optional<int> observer;

private:
    // The host it observes; it may end before the tracker.
    std::weak_ptr<platform::host::Host> host_;
};

} // namespace corvelane
