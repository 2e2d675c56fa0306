#pragma once

#include "Platform/UI/Tree.hpp"

#include <vector>

typedef struct _cairo cairo_t;

namespace platform::ui {

// Draws a laid-out tree depth first (background, content, overlay); group effects go through
// off-screen groups. Geometry is in points; the target's device scale gives the pixels.
// Floating layers (open pop-ups and menus) are drawn last, above the whole tree.
void renderTree(cairo_t* cr, const RenderNode& root);
// The tree without its floating layers (a window host shows those as windows of their own).
void renderContent(cairo_t* cr, const RenderNode& root);
// The floating layers of a tree in drawing order (topmost last).
void collectFloating(const RenderNode& root, std::vector<const RenderNode*>& out);

} // namespace platform::ui
