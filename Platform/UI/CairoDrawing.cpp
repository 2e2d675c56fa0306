/*
 * Bridges the view layer's colours and paths to Cairo. Colours are clamped before they become the
 * source, and paths are appended element by element, with quadratics raised to cubics and
 * non-finite elements dropped. alignToPixels nudges a surface pattern's translation so that its
 * pixels line up with the target's, but only when neither the user matrix nor the pattern matrix
 * scales, shears or rotates.
 */
#include "Platform/UI/CairoDrawing.hpp"

#include <algorithm>
#include <cairo.h>
#include <cmath>

namespace platform::ui {

void setColor(cairo_t* cr, const RGBA& c) {
    auto unit = [](double v) { return std::clamp(v, 0.0, 1.0); };
    cairo_set_source_rgba(cr, unit(c.red), unit(c.green), unit(c.blue), unit(c.alpha));
}

void appendPath(cairo_t* cr, const Path& path) {
    // current tracks the end of the last appended element; the quad conversion needs it as its
    // start point. A skipped element does not move it.
    Point current;
    for (const auto& e : path.elements()) {
        // A point that is not a number would put the whole drawing context in error: leave it out.
        if (!std::isfinite(e.p1.x + e.p1.y + e.p2.x + e.p2.y + e.p3.x + e.p3.y)) {
            continue;
        }
        switch (e.kind) {
        case Path::Element::Kind::move:
            cairo_move_to(cr, e.p1.x, e.p1.y);
            break;
        case Path::Element::Kind::line:
            cairo_line_to(cr, e.p1.x, e.p1.y);
            break;
        case Path::Element::Kind::quad: {
            // Raise the quadratic to a cubic.
            const Point c1{current.x + 2.0 / 3 * (e.p2.x - current.x),
                           current.y + 2.0 / 3 * (e.p2.y - current.y)};
            const Point c2{e.p1.x + 2.0 / 3 * (e.p2.x - e.p1.x), e.p1.y + 2.0 / 3 * (e.p2.y - e.p1.y)};
            cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, e.p1.x, e.p1.y);
            break;
        }
        case Path::Element::Kind::cubic:
            cairo_curve_to(cr, e.p2.x, e.p2.y, e.p3.x, e.p3.y, e.p1.x, e.p1.y);
            break;
        case Path::Element::Kind::close:
            cairo_close_path(cr);
            break;
        }
        current = e.p1;
    }
}

double deviceScale(cairo_t* cr) {
    double sx = 1, sy = 1;
    cairo_surface_get_device_scale(cairo_get_target(cr), &sx, &sy);
    // Only the horizontal scale is returned.
    return sx;
}

bool isTranslationOnly(cairo_t* cr) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // The translation terms x0 and y0 are not checked, so any offset is allowed.
    return m.xx == 1 && m.yy == 1 && m.xy == 0 && m.yx == 0;
}

void alignToPixels(cairo_t* cr, cairo_pattern_t* pattern) {
    cairo_surface_t* source = nullptr;
    cairo_matrix_t place;
    cairo_pattern_get_matrix(pattern, &place);
    if (!isTranslationOnly(cr) || cairo_pattern_get_surface(pattern, &source) != CAIRO_STATUS_SUCCESS ||
        place.xx != 1 || place.yy != 1 || place.xy != 0 || place.yx != 0) {
        return;
    }
    // The group target is used, so this also works while drawing into a pushed group.
    cairo_surface_t* target = cairo_get_group_target(cr);
    double scale = 1, scaleY = 1, sourceScale = 1, sourceScaleY = 1, offsetX = 0, offsetY = 0;
    cairo_surface_get_device_scale(target, &scale, &scaleY);
    cairo_surface_get_device_scale(source, &sourceScale, &sourceScaleY);
    // With different pixels per point, no single shift could line up every pixel.
    if (scale != sourceScale || scaleY != sourceScaleY) {
        return;
    }
    double sourceX = 0, sourceY = 0;
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    cairo_surface_get_device_offset(source, &sourceX, &sourceY);
    cairo_matrix_t user;
    cairo_get_matrix(cr, &user);
    // Target pixel d shows source pixel d + scale * (place - user) - offset + source offset.
    auto snapped = [](double place, double user, double offset, double sourceOffset, double scale) {
        const double shift = scale * (place - user) - offset + sourceOffset;
        // Rounds the source pixel offset and moves place by the rounding error, in points. With
        // scale 2, place 10.3 and every other term 0, shift 20.6 becomes 21 and place becomes
        // 10.5.
        return place + (std::round(shift) - shift) / scale;
    };
    place.x0 = snapped(place.x0, user.x0, offsetX, sourceX, scale);
    place.y0 = snapped(place.y0, user.y0, offsetY, sourceY, scaleY);
    cairo_pattern_set_matrix(pattern, &place);
}

} // namespace platform::ui
