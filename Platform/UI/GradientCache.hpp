#pragma once

#include "Platform/UI/Gradient.hpp"
#include "Platform/UI/Path.hpp"
#include "Platform/UI/SurfaceCache.hpp"

typedef struct _cairo cairo_t;

namespace platform::ui {

// Gradients are costly per pixel; a rendered gradient is kept and reused while its colours,
// geometry and size stay the same (most frames redraw the same gradients). A new one along a single
// axis (a curtain widening frame by frame) is worked out along that axis only and copied across.
class GradientCache {
public:
    // Makes `style` over `bounds` the source of `cr`: a colour directly, a gradient from the cache
    // when the drawing is not transformed, else drawn afresh.
    void setSource(cairo_t* cr, const ShapeStyle& style, const Rect& bounds, ColorScheme scheme);

private:
    SurfaceCache surfaces_{96};
};

} // namespace platform::ui
