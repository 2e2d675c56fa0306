#pragma once

#include "Platform/UI/Tree.hpp"

typedef struct _cairo cairo_t;

namespace platform::ui {

// Draws a laid-out tree depth first (background, content, overlay); group effects go through
// off-screen groups. Geometry is in points; the target's device scale gives the pixels.
void renderTree(cairo_t* cr, const RenderNode& root);

} // namespace platform::ui
