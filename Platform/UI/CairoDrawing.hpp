#pragma once

// Small Cairo helpers the painter and the render caches share.

#include "Platform/UI/Color.hpp"
#include "Platform/UI/Path.hpp"

typedef struct _cairo cairo_t;

namespace platform::ui {

// A colour as the source, each channel clamped to 0…1.
void setColor(cairo_t* cr, const RGBA& color);
// Appends a path to the current one; an element with a point that is not a number is left out.
void appendPath(cairo_t* cr, const Path& path);
// Pixels per point of the surface `cr` draws on.
double deviceScale(cairo_t* cr);
// Whether user space is device space moved, not scaled, sheared or turned.
bool isTranslationOnly(cairo_t* cr);

} // namespace platform::ui
