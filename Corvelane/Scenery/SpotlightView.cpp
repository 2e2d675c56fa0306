#include "Corvelane/Scenery/SpotlightView.hpp"

#include <cmath>

namespace corvelane {

void SpotlightView::draw(cairo_t* cr) const {
    if (cr == nullptr) {
        return;
    }
    // The view's own points are y up; the surface's y runs down.
    const double x = pointer.x - screenOrigin.x;
    const double y = size.height - (pointer.y - screenOrigin.y);
    const double r = radius;

    cairo_save(cr);
    // The ramp is painted over a square round the circle and pads out to `dim`, and the plain dim
    // fills the rest: the two meet along whole pixels, so no seam shows where they join.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    const double left = std::floor(x - r) - 1;
    const double top = std::floor(y - r) - 1;
    const double side = std::ceil(2 * r) + 3;
    cairo_set_source_rgba(cr, 0, 0, 0, dim);
    cairo_rectangle(cr, 0, 0, size.width, size.height);
    cairo_rectangle(cr, left, top, side, side);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);

    cairo_pattern_t* ramp = cairo_pattern_create_radial(x, y, 0.82 * r, x, y, r);
    if (cairo_pattern_status(ramp) == CAIRO_STATUS_SUCCESS) {
        cairo_pattern_add_color_stop_rgba(ramp, 0, 0, 0, 0, 0);
        cairo_pattern_add_color_stop_rgba(ramp, 1, 0, 0, 0, dim);
        cairo_pattern_set_extend(ramp, CAIRO_EXTEND_PAD);
        cairo_rectangle(cr, left, top, side, side);
        cairo_set_source(cr, ramp);
        cairo_fill(cr);
    }
    cairo_pattern_destroy(ramp);
    cairo_restore(cr);
}

} // namespace corvelane
