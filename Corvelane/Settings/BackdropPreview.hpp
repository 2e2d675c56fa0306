#pragma once

#include "CorvelaneCore/Stage/BackdropStyle.hpp"
#include "Platform/Media/Picture.hpp"
#include "Platform/UI/View.hpp"

#include <memory>

namespace corvelane {

// A miniature stage: the backdrop of `style` with a mock app window in front, filling what it is
// offered. `wallpaper` is the picture the wallpaper kind shows; without one that kind shows the
// dark gradient, as the real backdrop does.
platform::ui::View BackdropPreview(const BackdropStyle& style,
                                   std::shared_ptr<const platform::media::Picture> wallpaper);

// The demo Mac's drawn wallpaper, for previews in demo stores and snapshots.
std::shared_ptr<const platform::media::Picture> demoPreviewWallpaper();

} // namespace corvelane
