#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

// System symbol names the app uses, each drawn with a glyph of the Material Icons font
// (named by its ligature). A name not registered draws a visible placeholder.
class SymbolRegistry {
public:
    static constexpr const char* fontFamily = "Material Icons";

    static std::optional<std::string> glyphName(const std::string& symbolName);
    static std::vector<std::string> registeredNames();
};

} // namespace platform::ui
