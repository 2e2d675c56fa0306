/*
 * Renders the menu-bar glyph idle, in standby and live onto a cairo image surface. glyphSheet
 * sizes the surface in pixels, and drawSheet scales to points and paints a light row above a dark
 * row. Each row gets its background and three glyphs, four times enlarged and tinted with the
 * primary colour resolved for that row's scheme.
 */
#include "Corvelane/MenuBar/MenuGlyph.hpp"
#include "Corvelane/Snapshots/SnapshotViews.hpp"
#include "Platform/Screen/MenuBar.hpp"

#include <cairo.h>
#include <cmath>

namespace corvelane::Snapshotter {

using platform::ui::ColorScheme;

namespace {

constexpr double sheetWidth = 360, rowHeight = 88, cellWidth = 120, enlarged = 4;

void drawSheet(cairo_t* cr, double scale) {
    // Scaling first lets every later coordinate be in points while the surface is in pixels.
    cairo_scale(cr, scale, scale);
    struct Row {
        ColorScheme scheme;
        double red, green, blue;
    };
    const Row rows[] = {{ColorScheme::light, 237, 235, 234}, {ColorScheme::dark, 42, 39, 48}};
    for (int i = 0; i < 2; ++i) {
        const double top = i * rowHeight;
        cairo_rectangle(cr, 0, top, sheetWidth, rowHeight);
        // Cairo takes colour components from 0 to 1, so the byte values are divided by 255.
        cairo_set_source_rgb(cr, rows[i].red / 255, rows[i].green / 255, rows[i].blue / 255);
        cairo_fill(cr);
        const auto label = platform::ui::Color::primary.resolve(rows[i].scheme);
        const bool states[3][2] = {{false, false}, {false, true}, {true, false}}; // idle, standby, live
        for (int j = 0; j < 3; ++j) {
            // Enlarged, each glyph stands 12 points above its row's foot, as the menu bar draws it.
            const auto image = MenuGlyph::image(states[j][0], states[j][1]);
            cairo_save(cr);
            // Cells start 16, 136 and 256 points across; a glyph 16 points tall in the dark row
            // (top 88) lands at y = 88 + 88 − 12 − 64 = 100.
            cairo_translate(cr, 16 + cellWidth * j, top + rowHeight - 12 - enlarged * image.size.height);
            cairo_scale(cr, enlarged, enlarged);
            platform::screen::drawStatusImage(cr, image, {0, 0}, label);
            cairo_restore(cr);
        }
    }
}

} // namespace

platform::ui::Image glyphSheet(double scale) {
    // At scale 2 this is 720 × 352 pixels; lround keeps fractional scales whole.
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, int(std::lround(sheetWidth * scale)), int(std::lround(2 * rowHeight * scale)));
    cairo_t* cr = cairo_create(surface);
    drawSheet(cr, scale);
    // The context is destroyed and the surface flushed so all drawing is finished before the image
    // takes the surface.
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return platform::ui::Image(surface, scale);
}

} // namespace corvelane::Snapshotter
