#pragma once

#include "Platform/Media/Picture.hpp"

namespace platform::media {

// The picture turned upright as an EXIF orientation tag (1…8) asks; other values change nothing.
// Cameras store photos as the sensor saw them and record the turn in this tag.
Picture applyingExifOrientation(Picture picture, int orientation);

} // namespace platform::media
