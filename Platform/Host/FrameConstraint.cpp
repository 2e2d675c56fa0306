/*
 * Geometry the emulated window server uses to keep windows on displays. visibleFrame gives a
 * display's usable area under the menu bar and above the Dock, displayHolding picks the display a
 * frame belongs to, and constrainFrameRect fits a frame inside an area. keptOnDisplays chains the
 * three, treating the first display as the main one.
 */
#include "Platform/Host/FrameConstraint.hpp"

#include <algorithm>

namespace platform::host {

namespace {

// How far apart two rectangles are (squared): 0 when they touch or overlap.
double gap(const base::Rect& a, const base::Rect& b) {
    // Only the part of the separation beyond the edges counts: a spanning x 0–100 and b spanning
    // 150–250, overlapping vertically, give dx 50, dy 0 and a gap of 2500.
    const double dx = std::max({0.0, a.minX() - b.maxX(), b.minX() - a.maxX()});
    const double dy = std::max({0.0, a.minY() - b.maxY(), b.minY() - a.maxY()});
    return dx * dx + dy * dy;
}

double commonArea(const base::Rect& a, const base::Rect& b) {
    const base::Rect common = a.intersection(b);
    return common.width() * common.height();
}

} // namespace

// Only a JSON boolean true counts; a missing key or any other type leaves the Dock showing.
bool dockAutohides(const HostState& state) {
    const auto autohide = state.preference(dockDomain, "autohide");
    return autohide && autohide->is_boolean() && autohide->get<bool>();
}

// A main 1440×900 display at the origin with the Dock showing gives y 24 and height 900 − 24 − 64
// = 812; the height never goes below 0.
base::Rect visibleFrame(const HostState& state, const base::Rect& display, bool isMain) {
    const double foot = isMain && !dockAutohides(state) ? dockThickness : 0;
    return base::Rect(display.minX(), display.minY() + menuBarThickness, display.width(),
                      std::max(0.0, display.height() - menuBarThickness - foot));
}

std::optional<std::size_t> displayHolding(const std::vector<base::Rect>& displays, const base::Rect& frame) {
    if (displays.empty()) {
        return std::nullopt;
    }
    // Most of the frame first; among displays holding none of it, the nearest; the first on a tie.
    const auto before = [&frame](const base::Rect& a, const base::Rect& b) {
        const double areaA = commonArea(a, frame), areaB = commonArea(b, frame);
        return areaA != areaB ? areaA > areaB : gap(a, frame) < gap(b, frame);
    };
    // min_element with before as its ordering returns the first best display, which settles ties.
    return static_cast<std::size_t>(std::min_element(displays.begin(), displays.end(), before) -
                                    displays.begin());
}

// With visible (0, 24, 1440, 812) and frame (1300, 10, 400, 300): x = max(min(1300, 1040), 0) =
// 1040 and y = max(min(10, 536), 24) = 24.
base::Rect constrainFrameRect(const base::Rect& frame, const base::Rect& visibleFrame) {
    const double width = std::min(frame.width(), visibleFrame.width());
    const double height = std::min(frame.height(), visibleFrame.height());
    // The far edge first, then the near one: the title bar wins over the foot.
    const double x = std::max(std::min(frame.minX(), visibleFrame.maxX() - width), visibleFrame.minX());
    const double y = std::max(std::min(frame.minY(), visibleFrame.maxY() - height), visibleFrame.minY());
    return base::Rect(x, y, width, height);
}

base::Rect keptOnDisplays(const HostState& state, const std::vector<base::Rect>& displays,
                          const base::Rect& frame) {
    const auto holding = displayHolding(displays, frame);
    // Index 0 is taken as the main display, so only that one loses room to the Dock.
    return holding ? constrainFrameRect(frame, visibleFrame(state, displays[*holding], *holding == 0))
                   : frame;
}

} // namespace platform::host
