#pragma once

#include "Corvelane/Scenery/BackdropPalette.hpp"
#include "CorvelaneCore/Stage/BackdropStyle.hpp"
#include "Platform/Media/Picture.hpp"
#include "Platform/UI/View.hpp"

#include <memory>

namespace corvelane {

// The full-screen backdrop for a style. `wallpaper` is the blurred desktop picture for the
// wallpaper kind (none when there is none). A picture kind reads its file on every build.
platform::ui::View BackdropView(const BackdropStyle& style,
                                std::shared_ptr<const platform::media::Picture> wallpaper);

} // namespace corvelane
