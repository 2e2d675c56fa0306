#include "Corvelane/MenuBar/MenuGlyph.hpp"
#include "Corvelane/Snapshots/SnapshotViews.hpp"

#include <cairo.h>
#include <cmath>

namespace corvelane::Snapshotter {

using platform::ui::ColorScheme;

namespace {

constexpr double sheetWidth = 360, rowHeight = 88, cellWidth = 120, enlarged = 4;

// The glyph in the row's label colour: a template through its coverage, the live glyph as it
// draws itself with the label colour as its source.
void drawGlyph(cairo_t* cr, const platform::screen::StatusImage& image, double x, double y,
               const platform::ui::RGBA& label) {
    cairo_save(cr);
    cairo_push_group(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, enlarged, enlarged);
    cairo_set_source_rgba(cr, label.red, label.green, label.blue, label.alpha);
    image.draw(cr);
    cairo_pattern_t* drawn = cairo_pop_group(cr);
    if (image.isTemplate) {
        cairo_set_source_rgba(cr, label.red, label.green, label.blue, label.alpha);
        cairo_mask(cr, drawn);
    } else {
        cairo_set_source(cr, drawn);
        cairo_paint(cr);
    }
    cairo_pattern_destroy(drawn);
    cairo_restore(cr);
}

void drawSheet(cairo_t* cr, double scale) {
    cairo_scale(cr, scale, scale);
    // Origin at the bottom left, y up, as the glyph draws itself.
    cairo_translate(cr, 0, 2 * rowHeight);
    cairo_scale(cr, 1, -1);
    struct Row {
        ColorScheme scheme;
        double red, green, blue;
    };
    const Row rows[] = {{ColorScheme::light, 237, 235, 234}, {ColorScheme::dark, 42, 39, 48}};
    for (int i = 0; i < 2; ++i) {
        const double bottom = (1 - i) * rowHeight;
        cairo_rectangle(cr, 0, bottom, sheetWidth, rowHeight);
        cairo_set_source_rgb(cr, rows[i].red / 255, rows[i].green / 255, rows[i].blue / 255);
        cairo_fill(cr);
        const auto label = platform::ui::Color::primary.resolve(rows[i].scheme);
        const bool states[3][2] = {{false, false}, {false, true}, {true, false}}; // idle, standby, live
        for (int j = 0; j < 3; ++j) {
            drawGlyph(cr, MenuGlyph::image(states[j][0], states[j][1]), 16 + cellWidth * j, bottom + 12,
                      label);
        }
    }
}

} // namespace

platform::ui::Image glyphSheet(double scale) {
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, int(std::lround(sheetWidth * scale)), int(std::lround(2 * rowHeight * scale)));
    cairo_t* cr = cairo_create(surface);
    drawSheet(cr, scale);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return platform::ui::Image(surface, scale);
}

} // namespace corvelane::Snapshotter
