#include "Platform/Screen/WindowFrames.hpp"

#include "Platform/Screen/Painting.hpp"

#include <cairo.h>
#include <cmath>

namespace platform::screen::WindowFrames {

namespace {

const ui::Font titleFont = ui::Font::system(13, ui::FontWeight::semibold);

// Fills a rectangle whose top and/or bottom corners are rounded, as Cairo fills fastest: the
// straight part as plain boxes in one go, each corner on its own (a shape's cost follows the
// extent of its outline, and one outline around four far-apart corners spans the whole window).
void fillRounded(cairo_t* cr, const Rect& r, double radius, bool top, bool bottom) {
    const double c = std::min({radius, r.width() / 2, r.height() / 2});
    const double y0 = r.minY() + (top ? c : 0), y1 = r.maxY() - (bottom ? c : 0);
    cairo_rectangle(cr, r.minX(), y0, r.width(), y1 - y0);
    if (top) {
        cairo_rectangle(cr, r.minX() + c, r.minY(), r.width() - 2 * c, c);
    }
    if (bottom) {
        cairo_rectangle(cr, r.minX() + c, r.maxY() - c, r.width() - 2 * c, c);
    }
    cairo_fill_preserve(cr);
    cairo_new_path(cr);
    const auto corner = [&](double cx, double cy, double from) {
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, c, from, from + M_PI / 2);
        cairo_close_path(cr);
        cairo_fill_preserve(cr);
        cairo_new_path(cr);
    };
    if (top) {
        corner(r.maxX() - c, r.minY() + c, -M_PI / 2);
        corner(r.minX() + c, r.minY() + c, M_PI);
    }
    if (bottom) {
        corner(r.maxX() - c, r.maxY() - c, 0);
        corner(r.minX() + c, r.maxY() - c, M_PI / 2);
    }
}

} // namespace

void drawShadow(cairo_t* cr, const Rect& frame) {
    // Gradient strips along the edges and quarter rings at the corners: plain rectangle fills, so
    // a soft shadow costs only the pixels around the window.
    constexpr double strength = shadowStrength, r = shadowReach, c = cornerRadius;
    const Rect& f = frame;
    const auto strip = [&](double x, double y, double w, double h, double x0, double y0, double x1,
                           double y1) {
        cairo_pattern_t* fade = cairo_pattern_create_linear(x0, y0, x1, y1);
        cairo_pattern_add_color_stop_rgba(fade, 0, 0, 0, 0, strength);
        cairo_pattern_add_color_stop_rgba(fade, 1, 0, 0, 0, 0);
        cairo_set_source(cr, fade);
        cairo_rectangle(cr, x, y, w, h);
        cairo_fill(cr);
        cairo_pattern_destroy(fade);
    };
    const double innerW = std::max(0.0, f.width() - 2 * c), innerH = std::max(0.0, f.height() - 2 * c);
    strip(f.minX() + c, f.minY() - r, innerW, r, 0, f.minY(), 0, f.minY() - r);
    strip(f.minX() + c, f.maxY(), innerW, r, 0, f.maxY(), 0, f.maxY() + r);
    strip(f.minX() - r, f.minY() + c, r, innerH, f.minX(), 0, f.minX() - r, 0);
    strip(f.maxX(), f.minY() + c, r, innerH, f.maxX(), 0, f.maxX() + r, 0);
    const Point corners[] = {{f.minX() + c, f.minY() + c},
                             {f.maxX() - c, f.minY() + c},
                             {f.minX() + c, f.maxY() - c},
                             {f.maxX() - c, f.maxY() - c}};
    for (const Point& p : corners) {
        cairo_pattern_t* ring = cairo_pattern_create_radial(p.x, p.y, c, p.x, p.y, c + r);
        cairo_pattern_add_color_stop_rgba(ring, 0, 0, 0, 0, strength);
        cairo_pattern_add_color_stop_rgba(ring, 1, 0, 0, 0, 0);
        cairo_set_source(cr, ring);
        const double x = p.x < f.midX() ? p.x - c - r : p.x;
        const double y = p.y < f.midY() ? p.y - c - r : p.y;
        cairo_rectangle(cr, x, y, c + r, c + r);
        cairo_fill(cr);
        cairo_pattern_destroy(ring);
    }
}

void drawTitledFrame(cairo_t* cr, const Rect& frame, const std::string& title, bool active,
                     ui::ColorScheme scheme) {
    const bool dark = scheme == ui::ColorScheme::dark;
    // Filled shapes only, no shaped clip: a clip to a rounded outline would cost a mask the size of
    // the window on every frame.
    const Rect bar(frame.minX(), frame.minY(), frame.width(), titleBarHeight);
    painting::setSource(cr, dark ? ui::RGBA{0.12, 0.12, 0.13, 1} : ui::RGBA{1, 1, 1, 1});
    fillRounded(cr, Rect(frame.minX(), bar.maxY(), frame.width(), frame.height() - bar.height()),
                cornerRadius, false, true);
    painting::setSource(cr, dark ? ui::RGBA{0.20, 0.20, 0.21, 1} : ui::RGBA{0.92, 0.92, 0.93, 1});
    fillRounded(cr, bar, cornerRadius, true, false);
    cairo_rectangle(cr, bar.minX(), bar.maxY() - 0.5, bar.width(), 0.5);
    painting::setSource(cr, dark ? ui::RGBA{0, 0, 0, 0.6} : ui::RGBA{0, 0, 0, 0.12});
    cairo_fill(cr);

    const ui::RGBA lights[] = {{1.0, 0.37, 0.34, 1}, {1.0, 0.74, 0.18, 1}, {0.16, 0.78, 0.25, 1}};
    const ui::RGBA idle = dark ? ui::RGBA{0.35, 0.35, 0.37, 1} : ui::RGBA{0.80, 0.80, 0.81, 1};
    for (int i = 0; i < 3; ++i) {
        cairo_arc(cr, bar.minX() + 14 + 20 * i, bar.midY(), 6, 0, 2 * M_PI);
        painting::setSource(cr, active ? lights[i] : idle);
        cairo_fill(cr);
    }
    const double room = frame.width() - 2 * 76;
    if (room > 0) {
        const Size size = painting::textSize(title, titleFont);
        cairo_save(cr);
        cairo_rectangle(cr, bar.minX() + 76, bar.minY(), room, bar.height());
        cairo_clip(cr);
        const ui::RGBA ink =
            dark ? ui::RGBA{1, 1, 1, active ? 0.85 : 0.45} : ui::RGBA{0, 0, 0, active ? 0.85 : 0.40};
        painting::drawText(
            cr, title, titleFont,
            {bar.midX() - std::min(size.width, room) / 2, bar.minY() + (bar.height() - size.height) / 2},
            ink);
        cairo_restore(cr);
    }

    // The hairline edge, drawn piece by piece for the same reason.
    painting::setSource(cr, dark ? ui::RGBA{1, 1, 1, 0.2} : ui::RGBA{0, 0, 0, 0.22});
    const double c = cornerRadius, w = 0.5;
    cairo_rectangle(cr, frame.minX() + c, frame.minY(), frame.width() - 2 * c, w);
    cairo_rectangle(cr, frame.minX() + c, frame.maxY() - w, frame.width() - 2 * c, w);
    cairo_rectangle(cr, frame.minX(), frame.minY() + c, w, frame.height() - 2 * c);
    cairo_rectangle(cr, frame.maxX() - w, frame.minY() + c, w, frame.height() - 2 * c);
    cairo_fill(cr);
    cairo_set_line_width(cr, w);
    const Rect inner = frame.insetBy(c, c);
    const Point centres[] = {{inner.maxX(), inner.minY()},
                             {inner.maxX(), inner.maxY()},
                             {inner.minX(), inner.maxY()},
                             {inner.minX(), inner.minY()}};
    for (int i = 0; i < 4; ++i) {
        const double from = -M_PI / 2 + i * M_PI / 2;
        cairo_arc(cr, centres[i].x, centres[i].y, c - w / 2, from, from + M_PI / 2);
        cairo_stroke(cr);
    }
}

std::vector<Rect> opaqueParts(const Rect& frame) {
    // Everything but the four rounded corners; the hairline edge is translucent, so keep 1 pt in.
    const Rect inner = frame.insetBy(1, 1);
    return {inner.insetBy(cornerRadius, 0), inner.insetBy(0, cornerRadius)};
}

} // namespace platform::screen::WindowFrames
