#include "Platform/Screen/WindowFrames.hpp"

#include "Platform/Screen/Painting.hpp"

#include <cairo.h>
#include <cmath>

namespace platform::screen::WindowFrames {

namespace {

const ui::Font titleFont = ui::Font::system(13, ui::FontWeight::semibold);

} // namespace

void drawShadow(cairo_t* cr, const Rect& frame) {
    // Rings that fade outwards, a little lower than the frame: a soft shadow that costs only the
    // pixels around the window, not the ones the window covers anyway.
    cairo_set_line_width(cr, 1);
    constexpr int rings = static_cast<int>(shadowReach);
    for (int i = 1; i <= rings; ++i) {
        const double spread = i - 0.5;
        const double fade = 1 - static_cast<double>(i) / (rings + 1);
        painting::roundedRectangle(cr, frame.insetBy(-spread, -spread).offsetBy(0, 3), cornerRadius + spread);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.16 * fade * fade);
        cairo_stroke(cr);
    }
}

void drawTitledFrame(cairo_t* cr, const Rect& frame, const std::string& title, bool active,
                     ui::ColorScheme scheme) {
    const bool dark = scheme == ui::ColorScheme::dark;
    cairo_save(cr);
    painting::roundedRectangle(cr, frame, cornerRadius);
    cairo_clip_preserve(cr);
    painting::setSource(cr, dark ? ui::RGBA{0.12, 0.12, 0.13, 1} : ui::RGBA{1, 1, 1, 1});
    cairo_fill(cr);
    cairo_rectangle(cr, frame.minX(), frame.minY(), frame.width(), titleBarHeight);
    painting::setSource(cr, dark ? ui::RGBA{0.20, 0.20, 0.21, 1} : ui::RGBA{0.92, 0.92, 0.93, 1});
    cairo_fill(cr);
    cairo_rectangle(cr, frame.minX(), frame.minY() + titleBarHeight - 0.5, frame.width(), 0.5);
    painting::setSource(cr, dark ? ui::RGBA{0, 0, 0, 0.6} : ui::RGBA{0, 0, 0, 0.12});
    cairo_fill(cr);

    const ui::RGBA lights[] = {{1.0, 0.37, 0.34, 1}, {1.0, 0.74, 0.18, 1}, {0.16, 0.78, 0.25, 1}};
    const ui::RGBA idle = dark ? ui::RGBA{0.35, 0.35, 0.37, 1} : ui::RGBA{0.80, 0.80, 0.81, 1};
    for (int i = 0; i < 3; ++i) {
        cairo_arc(cr, frame.minX() + 14 + 20 * i, frame.minY() + titleBarHeight / 2, 6, 0, 2 * M_PI);
        painting::setSource(cr, active ? lights[i] : idle);
        cairo_fill(cr);
    }
    const Size size = painting::textSize(title, titleFont);
    const double room = frame.width() - 2 * 76;
    if (room > 0) {
        cairo_rectangle(cr, frame.minX() + 76, frame.minY(), room, titleBarHeight);
        cairo_clip(cr);
        const ui::RGBA ink =
            dark ? ui::RGBA{1, 1, 1, active ? 0.85 : 0.45} : ui::RGBA{0, 0, 0, active ? 0.85 : 0.40};
        painting::drawText(cr, title, titleFont,
                           {frame.midX() - std::min(size.width, room) / 2,
                            frame.minY() + (titleBarHeight - size.height) / 2},
                           ink);
    }
    cairo_restore(cr);

    painting::roundedRectangle(cr, frame.insetBy(0.25, 0.25), cornerRadius);
    painting::setSource(cr, dark ? ui::RGBA{1, 1, 1, 0.2} : ui::RGBA{0, 0, 0, 0.22});
    cairo_set_line_width(cr, 0.5);
    cairo_stroke(cr);
}

std::vector<Rect> opaqueParts(const Rect& frame) {
    // Everything but the four rounded corners; the hairline edge is translucent, so keep 1 pt in.
    const Rect inner = frame.insetBy(1, 1);
    return {inner.insetBy(cornerRadius, 0), inner.insetBy(0, cornerRadius)};
}

} // namespace platform::screen::WindowFrames
