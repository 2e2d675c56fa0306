#pragma once

#include "Platform/Media/Picture.hpp"

namespace platform::media {

// A Gaussian blur whose standard deviation is `radius` pixels, made of three box passes each way
// (within a few per cent of the true curve). Pixels beyond the edges repeat the edge pixel, so
// the borders neither darken nor fade. A radius of 0 or less (or not a number) returns a copy.
Picture gaussianBlur(const Picture& picture, double radius);

} // namespace platform::media
