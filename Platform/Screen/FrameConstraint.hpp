#pragma once

#include "Foundation/Geometry.hpp"

namespace platform::screen {

// NSWindow.constrainFrameRect(_:to:) as this window server applies it to a titled window, in the
// displays' space (y down): a frame that fits inside `visibleFrame` is moved whole into it; one
// longer than it along an axis is cut to it there. So the title bar stays below the menu bar and a
// window that grows down past the screen's foot is moved up.
base::Rect constrainFrameRect(const base::Rect& frame, const base::Rect& visibleFrame);

} // namespace platform::screen
