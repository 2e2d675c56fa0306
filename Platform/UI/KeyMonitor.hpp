#pragma once

#include "Platform/UI/KeyEvent.hpp"

#include <cstdint>
#include <functional>
#include <optional>

namespace platform::ui {

// An installed local key monitor, as the installer keeps it to remove it later.
struct KeyMonitorToken {
    std::uint64_t id = 0;
    friend bool operator==(const KeyMonitorToken&, const KeyMonitorToken&) = default;
};

// Local (in-app) key-down monitors: every host offers each key event to them before any view sees
// it, newest first. A handler returns true when it consumed the event. Main thread only.
std::optional<KeyMonitorToken> addLocalKeyMonitor(std::function<bool(const KeyEvent&)> handler);
void removeKeyMonitor(KeyMonitorToken token);
std::size_t localKeyMonitorCount();
// Offers the event to the monitors; true when one consumed it.
bool offerToKeyMonitors(const KeyEvent& event);

} // namespace platform::ui
