#include "Platform/UI/Scroller.hpp"

#include <algorithm>

namespace platform::ui {

namespace {

// As the Mac's overlay scrollers: they stay a moment after the last movement, then fade.
constexpr double holdTime = 0.6;
constexpr double fadeTime = 0.3;
// A thin knob inset from the trailing (or bottom) edge and from the ends, never shorter than a
// fingertip's worth.
constexpr double thickness = 6;
constexpr double inset = 3;
constexpr double minimumLength = 20;

} // namespace

double scrollerOpacity(double sinceMoved) {
    if (!(sinceMoved >= 0)) {
        return 0; // never moved
    }
    if (sinceMoved < holdTime) {
        return 1;
    }
    return std::max(0.0, 1 - (sinceMoved - holdTime) / fadeTime);
}

std::optional<Rect> scrollerThumb(Axis axis, const Rect& viewport, Size content, double offset) {
    const bool vertical = axis == Axis::vertical;
    const double visible = vertical ? viewport.height() : viewport.width();
    const double total = vertical ? content.height : content.width;
    if (total <= visible || visible <= 2 * inset) {
        return std::nullopt;
    }
    const double track = visible - 2 * inset;
    const double length = std::min(track, std::max(minimumLength, track * visible / total));
    const double progress = std::clamp(offset / (total - visible), 0.0, 1.0);
    const double along = inset + (track - length) * progress;
    if (vertical) {
        return Rect(viewport.maxX() - inset - thickness, viewport.minY() + along, thickness, length);
    }
    return Rect(viewport.minX() + along, viewport.maxY() - inset - thickness, length, thickness);
}

} // namespace platform::ui
