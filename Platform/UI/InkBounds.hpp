#pragma once

#include "Platform/UI/Tree.hpp"

#include <cairo.h>

namespace platform::ui {

// The transform a scale or rotation effect applies around its anchor (identity for other nodes).
cairo_matrix_t effectMatrix(const RenderNode& n);
// Where a subtree can leave ink: the frames, grown by shadows, blurs and transforms. Kept on the
// node once found.
Rect inkBounds(const RenderNode& n);

} // namespace platform::ui
