// Feeds arbitrary bytes to the picture loader: nothing may crash or leak, a result never exceeds
// the limits, and every pixel it gives is validly premultiplied.
#include "Platform/Media/PictureFile.hpp"

#include <cstdint>
#include <cstdlib>

using namespace platform::media;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const PictureLimits limits{.maxFileBytes = 1 << 20, .maxSide = 2048, .maxPixels = 1 << 20};
    const auto picture = decodePicture(std::span(data, size), limits);
    if (!picture) {
        return 0;
    }
    if (picture->isEmpty() || picture->width() > limits.maxSide || picture->height() > limits.maxSide ||
        std::int64_t(picture->width()) * picture->height() > limits.maxPixels) {
        std::abort();
    }
    for (const auto p : picture->pixels()) {
        if (redOf(p) > alphaOf(p) || greenOf(p) > alphaOf(p) || blueOf(p) > alphaOf(p)) {
            std::abort();
        }
    }
    return 0;
}
