/*
 * Draws the status glyph from MenuGlyphOutline's paths with cairo and wraps it as a status image.
 */
#include "Corvelane/MenuBar/MenuGlyph.hpp"

#include "Corvelane/DesignKit/MenuGlyphOutline.hpp"
#include "Platform/UI/CairoDrawing.hpp"

#include <cairo.h>

namespace corvelane::MenuGlyph {

void draw(cairo_t* cr, bool live, bool standby) {
    const MenuGlyphOutline glyph{live, standby};
    const platform::ui::Rect rect{0, 0, MenuGlyphOutline::width(live), MenuGlyphOutline::height};
    // The outer save/restore gives the caller back its own transform and source after the flip.
    cairo_save(cr);
    // The outlines run y down, as views draw; the status image is drawn y up.
    cairo_translate(cr, 0, MenuGlyphOutline::height);
    cairo_scale(cr, 1, -1);
    if (!live) {
        cairo_set_source_rgb(cr, 0, 0, 0);
    }
    cairo_new_path(cr);

    cairo_set_line_width(cr, MenuGlyphOutline::archLineWidth);
    platform::ui::appendPath(cr, glyph.arch(rect));
    cairo_stroke(cr);

    platform::ui::appendPath(cr, glyph.floor(rect));
    cairo_fill(cr);

    // The curtains are clipped to the opening. The inner restore drops that clip so the on-air dot
    // is not cut by it.
    cairo_save(cr);
    platform::ui::appendPath(cr, glyph.opening(rect));
    cairo_clip(cr);
    platform::ui::appendPath(cr, glyph.curtains(rect));
    cairo_fill(cr);
    cairo_restore(cr);

    if (const auto dot = glyph.onAirDot(rect)) {
        platform::ui::setColor(cr, MenuGlyphOutline::onAirRed);
        platform::ui::appendPath(cr, *dot);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

platform::screen::StatusImage image(bool live, bool standby) {
    // The second argument marks the image as a template only when not live, which matches drawing
    // in black.
    return platform::screen::StatusImage::drawn(
        {MenuGlyphOutline::width(live), MenuGlyphOutline::height}, !live,
        [live, standby](cairo_t* cr) { draw(cr, live, standby); },
        live ? "Corvelane: on stage" : "Corvelane");
}

} // namespace corvelane::MenuGlyph
