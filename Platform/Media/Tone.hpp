#pragma once

#include "Platform/Media/Picture.hpp"

#include <optional>

namespace platform::media {

// The picture with black at `opacity` laid over all of it (0 leaves it as it is, 1 makes it
// black); the opacity is clamped to 0…1 and a value that is not a number counts as 0.
Picture dimmed(const Picture& picture, double opacity);

// A colour with straight (not premultiplied) channels, each 0…1.
struct AverageColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;
};

// The mean of all pixels weighted by their coverage; absent for an empty picture. A fully
// transparent picture gives alpha 0 and black.
std::optional<AverageColor> averageColor(const Picture& picture);

} // namespace platform::media
