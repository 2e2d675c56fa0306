#pragma once

#include "Platform/UI/Font.hpp"
#include "Platform/UI/Path.hpp"

#include <string>
#include <vector>

namespace platform::ui {

// One part of a symbol we draw: a path in a 24-point square (the symbol font's em), filled or
// stroked at the weight's line width.
struct SymbolPart {
    Path path;
    bool filled = false;
};

// How a system symbol name is drawn: a glyph of the symbol font (its ligature name, turned by
// quarter turns clockwise where only a turned glyph matches), or parts we draw where no glyph does.
struct SymbolDefinition {
    std::string glyph;
    int quarterTurns = 0;
    std::vector<SymbolPart> parts;
};

// The system symbol names the app uses. Glyphs are outlined, and filled for a name ending in
// ".fill". A name not registered draws a visible placeholder.
class SymbolRegistry {
public:
    static const SymbolDefinition* find(const std::string& symbolName);
    static bool isFilled(const std::string& symbolName);
    static std::vector<std::string> registeredNames();
    // The line width of drawn parts in the 24-point square, matching the glyphs' strokes.
    static double lineWidth(FontWeight weight);
};

} // namespace platform::ui
