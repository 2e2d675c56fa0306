/*
 * Small cairo helpers for the chrome: setting a colour, tracing rounded rectangles, measuring and
 * drawing one line of text through the shared text engine, and measuring and drawing registered
 * symbols with one static painter. textSize and drawText build the same single-line layout, so a
 * measured size matches what is drawn.
 */
#include "Platform/Screen/Painting.hpp"

#include "Platform/UI/SymbolPainter.hpp"
#include "Platform/UI/Symbols.hpp"
#include "Platform/UI/TextEngine.hpp"

#include <cairo.h>
#include <cmath>
#include <memory>

namespace platform::screen::painting {

namespace {

std::shared_ptr<ui::TextLayout> textLayout(const std::string& text, const ui::Font& font) {
    ui::Environment environment;
    environment.font = font;
    // lineLimit 1 with no width proposed lays the text out on one line of its natural width.
    environment.lineLimit = 1;
    return ui::TextEngine::shared().layout(text, environment, std::nullopt);
}

} // namespace

void setSource(cairo_t* cr, const ui::RGBA& color) {
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
}

void roundedRectangle(cairo_t* cr, const Rect& rect, double radius) {
    // The radius is capped at half the shorter side: a 40 × 10 rectangle asked for radius 8 gets
    // 5.
    const double r = std::min({radius, rect.width() / 2, rect.height() / 2});
    const double x0 = rect.minX(), y0 = rect.minY(), x1 = rect.maxX(), y1 = rect.maxY();
    // A new subpath keeps the outline from joining any current point; the arcs run from the
    // top-right corner clockwise, y down.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x1 - r, y0 + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x1 - r, y1 - r, r, 0, M_PI / 2);
    cairo_arc(cr, x0 + r, y1 - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x0 + r, y0 + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

Size textSize(const std::string& text, const ui::Font& font) {
    return textLayout(text, font)->size();
}

void drawText(cairo_t* cr, const std::string& text, const ui::Font& font, Point topLeft,
              const ui::RGBA& ink) {
    setSource(cr, ink);
    textLayout(text, font)->draw(cr, topLeft);
}

Size symbolSize(const std::string& name, double size) {
    // A known symbol always takes a square of the point size; an unknown one takes no space.
    return ui::SymbolRegistry::find(name) ? Size{size, size} : Size{};
}

void drawSymbol(cairo_t* cr, const std::string& name, double size, Point topLeft, const ui::RGBA& ink) {
    if (!ui::SymbolRegistry::find(name)) {
        return;
    }
    // The chrome draws the same few symbols every frame: one painter keeps their glyphs.
    static ui::SymbolPainter painter;
    setSource(cr, ink);
    painter.draw(cr, name, Rect(topLeft, Size{size, size}), ui::FontWeight::regular);
}

} // namespace platform::screen::painting
