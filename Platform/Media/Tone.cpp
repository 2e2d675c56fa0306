#include "Platform/Media/Tone.hpp"

#include <algorithm>
#include <cmath>

namespace platform::media {

Picture dimmed(const Picture& picture, double opacity) {
    const double o = opacity > 0 ? std::min(opacity, 1.0) : 0.0;
    // Source-over of premultiplied black: colour keeps (1 - o) of itself, alpha gains o.
    const auto keep = std::uint32_t(std::lround((1 - o) * 65536));
    Picture result = picture;
    for (auto& p : result.pixels()) {
        const auto shade = [keep](std::uint32_t c) { return (c * keep + 32768) >> 16; };
        // 1 - (1 - a)(1 - o), so an opaque pixel stays exactly opaque.
        const std::uint32_t a = 255 - shade(255 - alphaOf(p));
        p = argb(a, std::min(a, shade(redOf(p))), std::min(a, shade(greenOf(p))),
                 std::min(a, shade(blueOf(p))));
    }
    return result;
}

std::optional<AverageColor> averageColor(const Picture& picture) {
    if (picture.isEmpty()) {
        return std::nullopt;
    }
    std::uint64_t a = 0, r = 0, g = 0, b = 0;
    for (const auto p : picture.pixels()) {
        a += alphaOf(p);
        r += redOf(p);
        g += greenOf(p);
        b += blueOf(p);
    }
    const double count = double(picture.pixels().size());
    if (a == 0) {
        return AverageColor{};
    }
    // Premultiplied sums divided by the alpha sum give the straight colour of the mix.
    return AverageColor{double(r) / double(a), double(g) / double(a), double(b) / double(a),
                        double(a) / (255.0 * count)};
}

} // namespace platform::media
