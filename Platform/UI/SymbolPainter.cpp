/*
 * Paints a named symbol into a square frame. Font glyphs are placed from 24-unit coordinates, then
 * vector parts are drawn under a matching transform; an unregistered name gets a crossed box
 * instead. Shaped glyph layouts are cached by ligature, size, weight and fill, and pruned to the
 * most recent ones once there are more than 512.
 */
#include "Platform/UI/SymbolPainter.hpp"

#include "Platform/UI/CairoDrawing.hpp"
#include "Platform/UI/Symbols.hpp"
#include "Platform/UI/TextEngine.hpp"

#include <algorithm>
#include <cairo.h>
#include <numbers>

namespace platform::ui {

void SymbolPainter::draw(cairo_t* cr, const std::string& name, const Rect& frame, FontWeight asked) {
    const double side = frame.width();
    // The width alone sets the side, and frames under half a point draw nothing.
    if (side < 0.5) {
        return;
    }
    const FontWeight weight = SymbolRegistry::weightAt(asked, side);
    const SymbolDefinition* symbol = SymbolRegistry::find(name);
    cairo_save(cr);
    cairo_new_path(cr);
    if (!symbol) {
        const Rect box = frame.insetBy(side * 0.12, side * 0.12);
        cairo_set_line_width(cr, std::max(side / 12, 0.75));
        cairo_rectangle(cr, box.minX(), box.minY(), box.width(), box.height());
        cairo_move_to(cr, box.minX(), box.minY());
        cairo_line_to(cr, box.maxX(), box.maxY());
        cairo_move_to(cr, box.maxX(), box.minY());
        cairo_line_to(cr, box.minX(), box.maxY());
        cairo_stroke(cr);
        cairo_restore(cr);
        return;
    }
    // A badge clears part of its base, which must not clear what lies under the symbol.
    const bool clears = std::any_of(symbol->glyphs.begin(), symbol->glyphs.end(),
                                    [](const SymbolGlyph& g) { return g.clearance > 0; });
    // Drawing into a group keeps the CLEAR passes within the symbol's own pixels; the group is
    // painted back onto the target afterwards.
    if (clears) {
        cairo_push_group(cr);
    }
    const bool filledName = SymbolRegistry::isFilled(name);
    for (const SymbolGlyph& piece : symbol->glyphs) {
        // Glyph centres are in 24-unit coordinates: a badge centred at 17.6 in a 48-point frame
        // lands 35.2 points from the frame's left edge.
        const Point centre{frame.minX() + piece.centre.x * side / 24,
                           frame.minY() + piece.centre.y * side / 24};
        if (piece.clearance > 0) {
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            // The clearing pass uses the filled glyph grown by `clearance`; with scale 0.6 and
            // clearance 1.3, the cleared shape is 0.78 of the side.
            drawGlyph(cr, glyph(piece.ligature, side * piece.scale * piece.clearance, weight, true), centre,
                      piece.quarterTurns);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        }
        // A glyph is filled when the piece asks for it or when the symbol name ends in ".fill".
        drawGlyph(cr, glyph(piece.ligature, side * piece.scale, weight, piece.filled || filledName), centre,
                  piece.quarterTurns);
    }
    if (clears) {
        cairo_pop_group_to_source(cr);
        cairo_paint(cr);
    }
    if (!symbol->parts.empty()) {
        // Parts are defined in 24-unit coordinates, so this scale maps them onto the frame, and
        // the line width is given in those same units.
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
    }
    cairo_restore(cr);
}

void SymbolPainter::drawGlyph(cairo_t* cr, const TextLayout& layout, Point centre, int quarterTurns) {
    const Size s = layout.size();
    cairo_save(cr);
    cairo_translate(cr, centre.x, centre.y);
    // The layout is drawn with its middle at the origin, so the rotation turns it about the
    // glyph's centre.
    cairo_rotate(cr, quarterTurns * std::numbers::pi / 2);
    layout.draw(cr, {-s.width / 2, -s.height / 2});
    cairo_restore(cr);
}

const TextLayout& SymbolPainter::glyph(const std::string& ligature, double size, FontWeight weight,
                                       bool filled) {
    // operator[] inserts an empty entry on a miss, so each layout is shaped once and then reused.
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
