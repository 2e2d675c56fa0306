#pragma once

#include "Platform/UI/Gradient.hpp"
#include "Platform/UI/Path.hpp"
#include "Platform/UI/SurfaceCache.hpp"

#include <cstdint>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace platform::ui {

// Gradients are costly per pixel; a rendered gradient is kept and reused while its colours,
// geometry and size stay the same (most frames redraw the same gradients). A new one along a single
// axis (a curtain widening frame by frame) is worked out along that axis only and copied across, a
// radial one along its radius.
class GradientCache {
public:
    // Makes `style` over `bounds` the source of `cr`: a colour directly, a gradient from the cache
    // when the drawing is not transformed, else drawn afresh.
    void setSource(cairo_t* cr, const ShapeStyle& style, const Rect& bounds, ColorScheme scheme);
    void beginDrawing() { surfaces_.beginDrawing(); }
    void endDrawing() { surfaces_.trim(); }

private:
    // A radial gradient whose circles share their centre colours a pixel by its distance from the
    // centre alone: the colours are worked out once along a radius, finer than a pixel, and each
    // pixel looks up its place along it. Null when the circles leave no ring to shade.
    cairo_surface_t* renderRadial(const RadialGradient& r, Size size, int w, int h, double scale,
                                  ColorScheme scheme);

    SurfaceCache surfaces_{96, 8 << 20};
    // Each pixel's place along the radius of the last radial gradient drawn, kept while its
    // geometry stays: an animated light changes only its colours from frame to frame.
    struct {
        std::string key;
        std::vector<std::uint16_t> index;
    } places_;
};

} // namespace platform::ui
