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
    void beginDrawing() { surfaces_.beginDrawing(); }
    void endDrawing() { surfaces_.trim(); }

private:
    SurfaceCache surfaces_{128, 4 << 20};
};

} // namespace platform::ui
