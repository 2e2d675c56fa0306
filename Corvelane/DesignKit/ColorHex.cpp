/*
 * Resolves the colour in the light scheme and packs each clamped channel, rounded to 0…255, as
 * 0xRRGGBB; red 1, green 0.5, blue 0 gives 0xFF8000.
 */
#include "Corvelane/DesignKit/ColorHex.hpp"

#include <algorithm>
#include <cmath>

namespace corvelane {

std::uint32_t hexValue(const platform::ui::Color& color) {
    const auto rgba = color.resolve(platform::ui::ColorScheme::light);
    // Checked before clamping, since clamp would let NaN through.
    if (!std::isfinite(rgba.red) || !std::isfinite(rgba.green) || !std::isfinite(rgba.blue)) {
        return 0x000000;
    }
    const auto byte = [](double channel) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(channel, 0.0, 1.0) * 255));
    };
    return byte(rgba.red) << 16 | byte(rgba.green) << 8 | byte(rgba.blue);
}

} // namespace corvelane
