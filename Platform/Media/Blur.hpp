#pragma once

#include "Platform/Media/Picture.hpp"

#include <cstdint>

namespace platform::media {

// What a blur takes to lie beyond the edges.
enum class BlurEdges {
    repeat,      // the edge pixels, outward: borders neither darken nor fade (photos, wallpapers)
    transparent, // nothing: ink near an edge spreads out and fades (shadows, blurred views)
};

// 8-bit samples in rows: `width` pixels of `channels` bytes (1, or 4 for premultiplied ARGB32 in
// native byte order), rows `stride` bytes apart: the layout of Cairo's A8 and ARGB32 surfaces.
struct PixelRows {
    std::uint8_t* data;
    int width;
    int height;
    int stride;
    int channels;
};

// A Gaussian blur in place whose standard deviation is `sigma` pixels, made of three box passes
// each way (within a few per cent of the true curve). Premultiplied colour never exceeds its
// alpha afterwards. A sigma of 0 or less (or not a number), or another channel count, changes
// nothing.
void gaussianBlurInPlace(PixelRows pixels, double sigma, BlurEdges edges);

// A blurred copy of a picture, the edges repeated outward; `radius` is the standard deviation in
// pixels. A radius of 0 or less (or not a number) returns a copy.
Picture gaussianBlur(const Picture& picture, double radius);

} // namespace platform::media
