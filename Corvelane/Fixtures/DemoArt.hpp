#pragma once

#include "CorvelaneCore/Effects/Vocabulary.hpp"
#include "Platform/Media/Picture.hpp"

// Drawn art that stands in for the desktop picture in demo views.
namespace corvelane::DemoArt {

// The wallpaper's size in points.
inline constexpr Size wallpaperSize{640, 400};
// Beyond this a cached wallpaper would take more memory than any display needs.
inline constexpr double maxScale = 4;

// A dusk gradient with a dark hill along the bottom, drawn at `scale` pixels per point (2 for
// sharp 2× images). Drawn once per scale, on first use; safe from any thread. Throws
// std::invalid_argument unless 0 < scale ≤ maxScale.
const platform::media::Picture& wallpaper(double scale = 1);

} // namespace corvelane::DemoArt
