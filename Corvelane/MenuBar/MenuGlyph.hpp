#pragma once

#include "Platform/Screen/StatusBar.hpp"

typedef struct _cairo cairo_t;

namespace corvelane::MenuGlyph {

// The status item's proscenium: closed curtains, half open in standby, tied back with the red
// on-air dot when live. 22 × 16 points live, 18 × 16 otherwise; a template image (tinted by the
// menu bar) except when live.
platform::screen::StatusImage image(bool live, bool standby);

// Draws it in its own points, origin at the bottom left and y up. Live, it strokes and fills in the
// current source (the label colour the menu bar sets); otherwise in black, the template's mask.
void draw(cairo_t* cr, bool live, bool standby);

} // namespace corvelane::MenuGlyph
