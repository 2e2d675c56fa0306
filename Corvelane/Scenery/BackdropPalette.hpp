#pragma once

#include "CorvelaneCore/Stage/BackdropStyle.hpp"
#include "Platform/UI/Color.hpp"

#include <vector>

namespace corvelane {

// The backdrop's colour when a style gives too few colours, and the desktop cover's as well.
platform::ui::Color backdropFallbackColor();

// `colors` with the fallback colour appended up to four.
std::vector<platform::ui::Color> paddedPalette(std::vector<platform::ui::Color> colors);

// The style's colours as drawn (0xRRGGBB; the top byte is ignored), padded to at least four.
std::vector<platform::ui::Color> backdropPalette(const BackdropStyle& style);

} // namespace corvelane
