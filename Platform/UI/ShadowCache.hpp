#pragma once

#include "Platform/UI/Path.hpp"
#include "Platform/UI/SurfaceCache.hpp"

typedef struct _cairo_pattern cairo_pattern_t;

namespace platform::ui {

// Blurred silhouettes of plain shapes, kept between frames: rows of identical lamps and glows
// share one, and a redraw of an unchanged view blurs nothing.
class ShadowCache {
public:
    // A mask pattern of `path` (filled, or stroked at lineWidth) blurred by sigma points, placed in
    // user space, for a target of `scale` pixels per point; null for an empty path. The caller
    // destroys it.
    cairo_pattern_t* pattern(const Path& path, Point origin, bool stroke, double lineWidth, double sigma,
                             double scale);

private:
    // Few: a view's shadows share a handful of shapes, while a shape that changes as it moves (a
    // curtain's panel) leaves a new one behind every frame.
    SurfaceCache surfaces_{32};
};

} // namespace platform::ui
