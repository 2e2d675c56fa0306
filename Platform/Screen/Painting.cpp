#include "Platform/Screen/Painting.hpp"

#include "Platform/UI/Symbols.hpp"
#include "Platform/UI/TextEngine.hpp"

#include <cairo.h>
#include <cmath>
#include <map>
#include <memory>

namespace platform::screen::painting {

namespace {

std::shared_ptr<ui::TextLayout> textLayout(const std::string& text, const ui::Font& font) {
    ui::Environment environment;
    environment.font = font;
    environment.lineLimit = 1;
    return ui::TextEngine::shared().layout(text, environment, std::nullopt);
}

// Symbol glyphs are laid out once per name and size: the chrome draws the same few every frame.
std::shared_ptr<ui::TextLayout> symbolLayout(const std::string& name, double size) {
    static std::map<std::pair<std::string, double>, std::shared_ptr<ui::TextLayout>> cache;
    const auto key = std::pair{name, size};
    if (const auto found = cache.find(key); found != cache.end()) {
        return found->second;
    }
    const auto glyph = ui::SymbolRegistry::glyphName(name);
    auto layout =
        glyph ? ui::TextEngine::shared().glyphs(*glyph, ui::SymbolRegistry::fontFamily, size) : nullptr;
    cache.emplace(key, layout);
    return layout;
}

} // namespace

void setSource(cairo_t* cr, const ui::RGBA& color) {
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
}

void roundedRectangle(cairo_t* cr, const Rect& rect, double radius) {
    const double r = std::min({radius, rect.width() / 2, rect.height() / 2});
    const double x0 = rect.minX(), y0 = rect.minY(), x1 = rect.maxX(), y1 = rect.maxY();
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
    const auto layout = symbolLayout(name, size);
    return layout ? layout->size() : Size{};
}

void drawSymbol(cairo_t* cr, const std::string& name, double size, Point topLeft, const ui::RGBA& ink) {
    if (const auto layout = symbolLayout(name, size)) {
        setSource(cr, ink);
        layout->draw(cr, topLeft);
    }
}

} // namespace platform::screen::painting
