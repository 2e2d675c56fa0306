#pragma once

#include "Corvelane/Store/LiveServices.hpp"
#include "Platform/Runtime/Scheduler.hpp"
#include "Platform/Screen/EventHotKeys.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace corvelane {

// The app's global hotkeys, registered with the system's hot-key service under the signature
// "CRVL" and the caller's ids. A press reaches its action through the main queue. Main thread only.
class Hotkeys : public std::enable_shared_from_this<Hotkeys> {
public:
    using Entry = LiveServices::HotkeyEntry;

    // "CRVL"
    static constexpr std::uint32_t signature = 0x4352564C;

    Hotkeys(platform::screen::EventHotKeys& service, platform::runtime::Scheduler& mainQueue)
        : service_(service), mainQueue_(mainQueue) {}
    Hotkeys(const Hotkeys&) = delete;
    Hotkeys& operator=(const Hotkeys&) = delete;

    // Replaces every hotkey registered before with `entries` (ids unique) and gives the ids that
    // could not be registered (another app holds the combination, or the service refused). An
    // entry whose hotkey is not usable is dropped without being reported. Does nothing in a test
    // run.
    std::vector<std::uint32_t> registerHotkeys(std::vector<Entry> entries);

    const std::vector<std::uint32_t>& failures() const { return failures_; }
    bool isRegistered(std::uint32_t id) const { return refs_.count(id) != 0; }

private:
    void pressed(platform::screen::EventHotKeyID id);

    platform::screen::EventHotKeys& service_;
    platform::runtime::Scheduler& mainQueue_;
    std::map<std::uint32_t, platform::screen::EventHotKeyRef> refs_;
    std::map<std::uint32_t, std::function<void()>> handlers_;
    bool installed_ = false;
    std::vector<std::uint32_t> failures_;
};

} // namespace corvelane
