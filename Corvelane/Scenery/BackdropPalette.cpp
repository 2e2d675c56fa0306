/*
 * Turns a style's packed colours into drawable colours and pads the list with one dark fallback,
 * so drawing code can index four entries.
 */
#include "Corvelane/Scenery/BackdropPalette.hpp"

namespace corvelane {

using platform::ui::Color;

Color backdropFallbackColor() {
    return Color::rgb(21 / 255.0, 16 / 255.0, 13 / 255.0);
}

std::vector<Color> paddedPalette(std::vector<Color> colors) {
    constexpr std::size_t paletteSize = 4;
    while (colors.size() < paletteSize) {
        colors.push_back(backdropFallbackColor());
    }
    return colors;
}

std::vector<Color> backdropPalette(const BackdropStyle& style) {
    std::vector<Color> colors;
    for (std::uint32_t value : style.colors) {
        // Masking keeps the low 24 bits: 0xFF112233 draws as 0x112233.
        colors.push_back(Color::hex(value & 0xFFFFFF));
    }
    return paddedPalette(std::move(colors));
}

} // namespace corvelane
