#include "Platform/Screen/FrameConstraint.hpp"

#include <algorithm>

namespace platform::screen {

base::Rect constrainFrameRect(const base::Rect& frame, const base::Rect& visibleFrame) {
    const double width = std::min(frame.width(), visibleFrame.width());
    const double height = std::min(frame.height(), visibleFrame.height());
    // The far edge first, then the near one: the title bar wins over the foot.
    const double x = std::max(std::min(frame.minX(), visibleFrame.maxX() - width), visibleFrame.minX());
    const double y = std::max(std::min(frame.minY(), visibleFrame.maxY() - height), visibleFrame.minY());
    return base::Rect(x, y, width, height);
}

} // namespace platform::screen
