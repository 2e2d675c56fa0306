#pragma once

#include "CorvelaneCore/Stage/BackdropStyle.hpp"
#include "Platform/Media/Picture.hpp"
#include "Platform/UI/View.hpp"

#include <memory>
#include <vector>

namespace corvelane {

// The backdrop's colour when a style gives too few colours, and the desktop cover's as well.
platform::ui::Color backdropFallbackColor();

// The style's colours as drawn (0xRRGGBB; the top byte is ignored), padded with the fallback
// colour to at least four.
std::vector<platform::ui::Color> backdropPalette(const BackdropStyle& style);

// The full-screen backdrop for a style. `wallpaper` is the blurred desktop picture for the
// wallpaper kind (none when there is none). A picture kind reads its file on every build.
platform::ui::View BackdropView(const BackdropStyle& style,
                                std::shared_ptr<const platform::media::Picture> wallpaper);

} // namespace corvelane
