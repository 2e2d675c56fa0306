/*
 * Converts rectangles and points between the displays' top-left space and AppKit's bottom-left
 * space, and builds the AppKit screen list from the host's display services.
 */
#include "Platform/Screen/Screen.hpp"

#include "Platform/Host/DisplayServices.hpp"

namespace platform::screen {

// With a primary height of 900, a rect at y 0 of height 25 maps to y 875; the same call maps it
// back.
Rect flipped(const Rect& rect, double primaryHeight) {
    return Rect(rect.minX(), primaryHeight - rect.maxY(), rect.width(), rect.height());
}

Point flipped(Point point, double primaryHeight) {
    // A zero-size rect makes maxY equal the point's y.
    return flipped(Rect(point, Size{}), primaryHeight).origin;
}

std::vector<Screen> screensOf(host::Host& host) {
    std::vector<Screen> screens;
    for (const auto& entry : host::DisplayServices(host).screens()) {
        screens.push_back({entry.screenNumber, Rect(), entry.frame, entry.backingScale});
    }
    // Frames are flipped only after every screen is read, about the first (primary) screen's
    // height.
    if (!screens.empty()) {
        const double primaryHeight = screens.front().displayFrame.height();
        for (auto& screen : screens) {
            screen.frame = flipped(screen.displayFrame, primaryHeight);
        }
    }
    return screens;
}

} // namespace platform::screen
