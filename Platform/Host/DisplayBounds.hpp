#pragma once

#include "Platform/Host/HostState.hpp"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace platform::host {

// The display's mode with this IOKit id, absent when it lists none.
std::optional<DisplayMode> modeWithID(const DisplayRecord& display, std::int32_t id);

// The mode a display shows now: a process's for-this-app-only mode while it lasts, else the
// lasting one.
std::optional<DisplayMode> effectiveMode(const DisplayRecord& display);

// Where a display lies in the displays' space: its origin, with the size of the mode it shows.
base::Rect displayBounds(const DisplayRecord& display);

// The online displays' bounds by display id, in the state's order.
using OnlineBounds = std::vector<std::pair<std::uint32_t, base::Rect>>;
OnlineBounds onlineBounds(const HostState& state);

// What the window server does after a change to the displays: each display's frame takes the
// size of the mode it shows, and when the online displays' bounds are no longer `before`, every
// other app's window that meets none of them goes onto the visible frame of the nearest
// (keptOnDisplays), and the Dock along the foot of the main one.
void settleDisplays(HostState& state, const OnlineBounds& before);

} // namespace platform::host
