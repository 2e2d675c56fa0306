#pragma once

#include "Corvelane/RealSystem/MacContext.hpp"
#include "Platform/Media/Picture.hpp"
#include "Platform/Screen/Screen.hpp"

#include <memory>

namespace corvelane::Wallpaper {

using PicturePtr = std::shared_ptr<const platform::media::Picture>;

// The screen's desktop picture; none when the screen has none, its file is missing or a folder,
// or it cannot be loaded.
PicturePtr image(MacContext& mac, const platform::screen::Screen& screen);
// A copy shrunk so that its longer side is at most `maxSide` pixels and blurred by `radius`
// scaled by the same factor, so it looks the same whatever the shrinking; edges repeat outward.
// None for an empty picture.
PicturePtr blurred(const platform::media::Picture& image, double radius, double maxSide);

} // namespace corvelane::Wallpaper
