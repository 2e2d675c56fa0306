#pragma once

#include "Platform/Host/HostState.hpp"

#include <cstddef>
#include <optional>
#include <vector>

namespace platform::host {

// The menu bar along the top of every display.
inline constexpr double menuBarThickness = 24;
// The Dock along the foot of the main display: its tiles, their padding and the gap below it.
inline constexpr double dockThickness = 64;

bool dockAutohides(const HostState& state);

// NSScreen.visibleFrame of a display with these bounds (the displays' space): below its menu bar
// and, on the main display while the Dock shows, above the Dock.
base::Rect visibleFrame(const HostState& state, const base::Rect& display, bool isMain);

// Of `displays` (their bounds, the main one first), the one holding most of `frame`, else the one
// nearest to it; absent when there is none.
std::optional<std::size_t> displayHolding(const std::vector<base::Rect>& displays, const base::Rect& frame);

// NSWindow.constrainFrameRect(_:to:) as this window server applies it to a titled window, in the
// displays' space (y down): a frame that fits inside `visibleFrame` is moved whole into it; one
// longer than it along an axis is cut to it there. So the title bar stays below the menu bar and a
// window that grows down past the screen's foot is moved up.
base::Rect constrainFrameRect(const base::Rect& frame, const base::Rect& visibleFrame);

// Where the window server keeps a window that it moves onto `displays` (the main one first): on
// the visible frame of the display holding most of it, else of the nearest, keeping its size where
// it fits. This app's titled windows are kept so whenever they open, grow or the displays change;
// other apps' windows when a change of the displays leaves them on none. `frame` with no display.
base::Rect keptOnDisplays(const HostState& state, const std::vector<base::Rect>& displays,
                          const base::Rect& frame);

} // namespace platform::host
