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
// activation (this app's own included).
class FrontTracker : public std::enable_shared_from_this<FrontTracker> {
public:
    static FrontTracker& shared();
    // Test seam: a new shared tracker; the old one stops observing.
    static void resetSharedForTesting();

    FrontTracker() = default;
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
    // The host the observer is registered with; it may end before the tracker.
    std::weak_ptr<platform::host::Host> observedHost_;
};

} // namespace corvelane
