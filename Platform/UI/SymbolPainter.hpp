#pragma once

#include "Platform/UI/Font.hpp"
#include "Platform/UI/Path.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

typedef struct _cairo cairo_t;

namespace platform::ui {

class TextLayout;

// Draws system symbols by name with the current source, keeping the shaped glyphs between frames.
class SymbolPainter {
public:
    // The symbol fills a square `frame` (the symbol font's em); the weight thickens its strokes, and
    // small symbols are drawn a step heavier.
    // An unknown name draws a crossed box, plainly not a real symbol.
    void draw(cairo_t* cr, const std::string& name, const Rect& frame, FontWeight weight);

private:
    static void drawGlyph(cairo_t* cr, const TextLayout& layout, Point centre, int quarterTurns);
    const TextLayout& glyph(const std::string& ligature, double size, FontWeight weight, bool filled);

    using Key = std::tuple<std::string, double, FontWeight, bool>;
    struct Entry {
        std::shared_ptr<TextLayout> layout;
        std::uint64_t used = 0;
    };
    std::map<Key, Entry> glyphs_;
    std::uint64_t uses_ = 0;
};

} // namespace platform::ui
