/*
 * Makes blurred alpha masks of paths and keeps them in a SurfaceCache keyed on the path's geometry
 * and the drawing parameters. Coordinates enter the key relative to origin, so one shape drawn at
 * many origins shares one surface. On a miss the path is drawn into an A8 surface with a margin
 * around it, blurred in place, and stored together with its corner relative to origin. Every call
 * then wraps the cached surface in a new pattern moved to this origin.
 */
#include "Platform/UI/ShadowCache.hpp"

#include "Platform/Media/Blur.hpp"
#include "Platform/UI/CairoDrawing.hpp"

#include <cairo.h>
#include <cmath>
#include <string>

namespace platform::ui {

cairo_pattern_t* ShadowCache::pattern(const Path& path, Point origin, bool stroke, double lineWidth,
                                      double sigma, double scale) {
    const auto bounds = path.controlBounds();
    if (!bounds) {
        return nullptr;
    }
    // Each element's kind and all three points go in, whether or not the kind uses them, followed
    // by the stroke flag, width, sigma and scale.
    std::string key;
    auto put = [&key](double v) { SurfaceCache::put(key, v); };
    for (const auto& e : path.elements()) {
        put(double(e.kind));
        for (const Point* p : {&e.p1, &e.p2, &e.p3}) {
            put(p->x - origin.x);
            put(p->y - origin.y);
        }
    }
    for (double v : {double(stroke), lineWidth, sigma, scale}) {
        put(v);
    }
    const auto& entry = surfaces_.get(std::move(key), [&] {
        // The margin leaves room for the blur's tail (3 sigma) and the line width, plus a point
        // for rounding. For sigma 4 and lineWidth 0 it is 13, so 100x20 bounds at scale 2 give a
        // 252x92 surface.
        const double margin = 3 * sigma + lineWidth + 1;
        const Point corner{bounds->minX() - origin.x - margin, bounds->minY() - origin.y - margin};
        const int w = static_cast<int>(std::ceil((bounds->width() + 2 * margin) * scale));
        const int h = static_cast<int>(std::ceil((bounds->height() + 2 * margin) * scale));
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, scale, scale);
        // Moves the path so that the point origin + corner lands on the surface's first pixel.
        cairo_translate(cr, -corner.x - origin.x, -corner.y - origin.y);
        appendPath(cr, path);
        if (stroke) {
            cairo_set_line_width(cr, lineWidth);
            cairo_stroke(cr);
        } else {
            cairo_fill(cr);
        }
        cairo_destroy(cr);
        // Cairo needs a flush before its pixels are changed directly and mark_dirty afterwards.
        cairo_surface_flush(surface);
        media::gaussianBlurInPlace(
            {cairo_image_surface_get_data(surface), w, h, cairo_image_surface_get_stride(surface), 1},
            sigma * scale, media::BlurEdges::transparent);
        cairo_surface_mark_dirty(surface);
        // With the device scale set, the surface measures in points when it is used as a pattern.
        cairo_surface_set_device_scale(surface, scale, scale);
        return SurfaceCache::Entry{surface, corner};
    });
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(entry.surface);
    cairo_matrix_t m;
    // The pattern matrix maps user space to pattern space, so this places the surface's top-left
    // corner at origin + corner.
    cairo_matrix_init_translate(&m, -(origin.x + entry.corner.x), -(origin.y + entry.corner.y));
    cairo_pattern_set_matrix(pattern, &m);
    return pattern;
}

} // namespace platform::ui
