#include "Corvelane/MenuBar/MenuGlyph.hpp"

#include <cairo.h>
#include <numbers>

namespace corvelane::MenuGlyph {

namespace {

// The left curtain, from the top of the opening.
void leftCurtain(cairo_t* cr, bool live, bool standby) {
    cairo_move_to(cr, 3, 14);
    if (live) {
        cairo_line_to(cr, 7.2, 14);
        cairo_curve_to(cr, 6.6, 9, 4.2, 7, 4.2, 5.6);
        cairo_curve_to(cr, 4.2, 4.2, 5.2, 3.4, 5.2, 2.4);
    } else if (standby) {
        cairo_line_to(cr, 6.8, 14);
        cairo_line_to(cr, 6.8, 2.4);
    } else {
        cairo_line_to(cr, 8.6, 14);
        cairo_line_to(cr, 8.6, 2.4);
    }
    cairo_line_to(cr, 3, 2.4);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void curtains(cairo_t* cr, bool live, bool standby) {
    leftCurtain(cr, live, standby);
    // The right curtain is its mirror image about x = 9.
    cairo_save(cr);
    cairo_translate(cr, 18, 0);
    cairo_scale(cr, -1, 1);
    leftCurtain(cr, live, standby);
    cairo_restore(cr);
}

} // namespace

void draw(cairo_t* cr, bool live, bool standby) {
    cairo_save(cr);
    if (!live) {
        cairo_set_source_rgb(cr, 0, 0, 0);
    }
    cairo_new_path(cr);

    // The arch.
    cairo_set_line_width(cr, 1.4);
    cairo_move_to(cr, 2, 2);
    cairo_line_to(cr, 2, 10.5);
    cairo_curve_to(cr, 4, 15.5, 14, 15.5, 16, 10.5);
    cairo_line_to(cr, 16, 2);
    cairo_stroke(cr);

    // The stage floor.
    cairo_rectangle(cr, 1, 1, 16, 1.4);
    cairo_fill(cr);

    // The curtains, inside the opening.
    cairo_save(cr);
    cairo_move_to(cr, 3, 2.4);
    cairo_line_to(cr, 3, 10.2);
    cairo_curve_to(cr, 4.8, 14.3, 13.2, 14.3, 15, 10.2);
    cairo_line_to(cr, 15, 2.4);
    cairo_close_path(cr);
    cairo_clip(cr);
    curtains(cr, live, standby);
    cairo_restore(cr);

    if (live) {
        // The on-air dot.
        cairo_set_source_rgb(cr, 229.0 / 255, 72.0 / 255, 77.0 / 255);
        cairo_save(cr);
        cairo_translate(cr, 16.5 + 2.75, 9.5 + 2.75);
        cairo_arc(cr, 0, 0, 2.75, 0, 2 * std::numbers::pi);
        cairo_restore(cr);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

platform::screen::StatusImage image(bool live, bool standby) {
    return platform::screen::StatusImage::drawn(
        live ? platform::screen::Size{22, 16} : platform::screen::Size{18, 16}, !live,
        [live, standby](cairo_t* cr) { draw(cr, live, standby); },
        live ? "Corvelane: on stage" : "Corvelane");
}

} // namespace corvelane::MenuGlyph
