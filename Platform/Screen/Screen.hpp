#pragma once

#include "Foundation/Geometry.hpp"
#include "Platform/Host/Host.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace platform::screen {

using base::Point;
using base::Rect;
using base::Size;

// The one conversion between the two spaces a screen is described in: the displays' space
// (origin at the top left of the primary display, y down: the window list, CGDisplayBounds) and
// AppKit's (origin at the bottom left of the primary display, y up: NSScreen and NSWindow frames,
// NSEvent.mouseLocation). It flips y about the primary display's height, so it also converts back.
Rect flipped(const Rect& rect, double primaryHeight);
Point flipped(Point point, double primaryHeight);

// One screen as AppKit describes it (NSScreen).
struct Screen {
    // The device description's "NSScreenNumber" (the CGDirectDisplayID); a screen may lack it.
    std::optional<std::uint32_t> displayID;
    // AppKit's frame: bottom-left origin, y up.
    Rect frame;
    // The same screen in the displays' space: top-left origin, y down.
    Rect displayFrame;
    double backingScaleFactor = 1;

    friend bool operator==(const Screen&, const Screen&) = default;
};

// NSScreen.screens: one per online display, the primary one (with the menu bar) first. Empty
// when no display is online or the list cannot be read.
std::vector<Screen> screensOf(host::Host& host);

} // namespace platform::screen
