#pragma once

#include "Platform/UI/View.hpp"

#include <limits>
#include <optional>

namespace platform::ui {

// A scroll view's place, kept by identity across frames: how far it is scrolled and when it last
// moved (on the host's animation clock).
struct ScrollPosition {
    double offset = 0;
    double movedAt = -std::numeric_limits<double>::infinity();
};

// The overlay scroller: shown while the view scrolls, faded out soon after it stops.
// Its opacity `sinceMoved` seconds after the last movement (0 once faded).
double scrollerOpacity(double sinceMoved);
// The thumb's frame for a viewport showing `content` scrolled by `offset` along `axis`; none when
// everything fits.
std::optional<Rect> scrollerThumb(Axis axis, const Rect& viewport, Size content, double offset);

} // namespace platform::ui
