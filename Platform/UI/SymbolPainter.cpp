#include "Platform/UI/SymbolPainter.hpp"

#include "Platform/UI/CairoDrawing.hpp"
#include "Platform/UI/Symbols.hpp"
#include "Platform/UI/TextEngine.hpp"

#include <algorithm>
#include <cairo.h>
#include <numbers>

namespace platform::ui {

void SymbolPainter::draw(cairo_t* cr, const std::string& name, const Rect& frame, FontWeight weight) {
    const double side = frame.width();
    if (side < 0.5) {
        return;
    }
    const SymbolDefinition* symbol = SymbolRegistry::find(name);
    if (symbol && !symbol->glyph.empty()) {
        const TextLayout& layout = glyph(symbol->glyph, side, weight, SymbolRegistry::isFilled(name));
        const Size s = layout.size();
        cairo_save(cr);
        cairo_translate(cr, frame.midX(), frame.midY());
        cairo_rotate(cr, symbol->quarterTurns * std::numbers::pi / 2);
        layout.draw(cr, {-s.width / 2, -s.height / 2});
        cairo_restore(cr);
        return;
    }
    cairo_save(cr);
    cairo_new_path(cr);
    if (symbol) {
        cairo_translate(cr, frame.minX(), frame.minY());
        cairo_scale(cr, side / 24, side / 24);
        cairo_set_line_width(cr, SymbolRegistry::lineWidth(weight));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        for (const SymbolPart& part : symbol->parts) {
            appendPath(cr, part.path);
            if (part.filled) {
                cairo_fill(cr);
            } else {
                cairo_stroke(cr);
            }
        }
    } else {
        const Rect box = frame.insetBy(side * 0.12, side * 0.12);
        cairo_set_line_width(cr, std::max(side / 12, 0.75));
        cairo_rectangle(cr, box.minX(), box.minY(), box.width(), box.height());
        cairo_move_to(cr, box.minX(), box.minY());
        cairo_line_to(cr, box.maxX(), box.maxY());
        cairo_move_to(cr, box.maxX(), box.minY());
        cairo_line_to(cr, box.minX(), box.maxY());
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

const TextLayout& SymbolPainter::glyph(const std::string& ligature, double size, FontWeight weight,
                                       bool filled) {
    Entry& entry = glyphs_[Key{ligature, size, weight, filled}];
    entry.used = ++uses_;
    if (!entry.layout) {
        entry.layout = TextEngine::shared().symbol(ligature, size, weight, filled);
    }
    constexpr std::size_t limit = 512;
    if (glyphs_.size() > limit) {
        // Keep the most recently used half; `entry` is among them and stays valid.
        const std::uint64_t cut = uses_ - limit / 2;
        std::erase_if(glyphs_, [cut](const auto& kv) { return kv.second.used < cut; });
    }
    return *entry.layout;
}

} // namespace platform::ui
