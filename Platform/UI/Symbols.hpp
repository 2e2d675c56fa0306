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

// A glyph of the symbol font (its ligature name, turned by quarter turns clockwise where only a
// turned glyph matches) placed in the 24-point square: filling it, or as a piece of a composed
// symbol, such as a badge on a base glyph.
struct SymbolGlyph {
    std::string ligature;
    int quarterTurns = 0;
    Point centre{12, 12};
    double scale = 1; // of the square
    // Filled whatever the name says (a symbol's solid pieces, such as sparkles).
    bool filled = false;
    // Clears what the glyphs before it drew under its filled form grown by this factor, so a badge
    // stands apart from its base as the system's badged symbols do; 0 clears nothing.
    double clearance = 0;
};

// How a system symbol name is drawn: glyphs of the symbol font, in order, then parts we draw where
// no glyph serves.
struct SymbolDefinition {
    std::vector<SymbolGlyph> glyphs;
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
    // The weight a symbol is drawn at in a square of `side` points: a step heavier up to the size
    // of 12-point text, where the asked-for weight reads thin.
    static FontWeight weightAt(FontWeight weight, double side);
};

} // namespace platform::ui
