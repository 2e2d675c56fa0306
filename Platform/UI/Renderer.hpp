#pragma once

#include "Platform/UI/RenderCaches.hpp"
#include "Platform/UI/Tree.hpp"

#include <vector>

typedef struct _cairo cairo_t;

namespace platform::ui {

// Draws a laid-out tree with the drawing host's caches; floating layers (open pop-ups and menus)
// are drawn last, above the whole tree.
void renderTree(cairo_t* cr, const RenderNode& root, RenderCaches& caches);
// The tree without its floating layers (a window host shows those as windows of their own).
void renderContent(cairo_t* cr, const RenderNode& root, RenderCaches& caches);
// The floating layers of a tree in drawing order (topmost last).
void collectFloating(const RenderNode& root, std::vector<const RenderNode*>& out);

} // namespace platform::ui
