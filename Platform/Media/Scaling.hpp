#pragma once

#include "Foundation/Geometry.hpp"
#include "Platform/Media/Picture.hpp"

namespace platform::media {

// Where content of this size goes in `bounds` keeping its aspect ratio, centred: all of it
// visible (fit) or all of the bounds covered with the overflow outside them (fill). An empty
// content size gives an empty rectangle at the centre of the bounds.
base::Rect aspectFit(base::Size content, const base::Rect& bounds);
base::Rect aspectFill(base::Size content, const base::Rect& bounds);

// The factor that brings the longer side down to maxSide, never above 1 (a small picture keeps
// its size). 1 for an empty size or a maxSide that is not positive.
double maxSideScale(base::Size size, double maxSide);

// The picture resampled to width × height (area-averaged when shrinking, edges not darkened).
// An empty picture or target size gives an empty picture.
Picture scaled(const Picture& picture, int width, int height);
// The picture shrunk by maxSideScale, its sides rounded to whole pixels (at least 1); a copy when
// it already fits.
Picture fittingMaxSide(const Picture& picture, double maxSide);

} // namespace platform::media
