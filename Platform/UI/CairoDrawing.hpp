#pragma once

// Small Cairo helpers the painter and the render caches share.

#include "Platform/UI/Color.hpp"
#include "Platform/UI/Path.hpp"

typedef struct _cairo cairo_t;
typedef struct _cairo_pattern cairo_pattern_t;

namespace platform::ui {

// A colour as the source, each channel clamped to 0…1.
void setColor(cairo_t* cr, const RGBA& color);
// Appends a path to the current one; an element with a point that is not a number is left out.
void appendPath(cairo_t* cr, const Path& path);
// Pixels per point of the surface `cr` draws on.
double deviceScale(cairo_t* cr);
// Whether user space is device space moved, not scaled, sheared or turned.
bool isTranslationOnly(cairo_t* cr);
// Moves a surface pattern that is only placed (not scaled) by less than half a pixel so that its
// pixels fall on the target's: it then composites as a plain copy instead of being resampled. Left
// alone where user space or the pattern is scaled or turned, or the two differ in pixels per point.
void alignToPixels(cairo_t* cr, cairo_pattern_t* pattern);

} // namespace platform::ui
