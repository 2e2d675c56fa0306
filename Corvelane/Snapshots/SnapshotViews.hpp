#pragma once

#include "CorvelaneCore/Effects/Vocabulary.hpp"
#include "Platform/UI/OffscreenHost.hpp"
#include "Platform/UI/View.hpp"

// The faces only the snapshots show: the spotlight over a wallpaper backdrop and the glyph sheet.
namespace corvelane::Snapshotter {

// The pointer spotlight (radius 90) over a `size` screen at the origin, the pointer at `pointer`
// in the screen's points with y up, as a picture of that size.
platform::ui::View spotlight(Size size, Point pointer);
// The spotlight at (380, 210) over the wallpaper backdrop, 720 × 420.
platform::ui::View spotlightScene();

// The status item's glyph idle, in standby and live, four times enlarged, in a light row above a
// dark row: 360 × 176 points at `scale` pixels per point.
platform::ui::Image glyphSheet(double scale);

} // namespace corvelane::Snapshotter
