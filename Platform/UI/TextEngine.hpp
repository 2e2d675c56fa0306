#pragma once

// Pango text for the kit: 72 dpi (1 pt = 1 unit), fixed font options, plain text only.

#include "Platform/UI/Environment.hpp"
#include "Platform/UI/Path.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

typedef struct _PangoLayout PangoLayout;
typedef struct _PangoContext PangoContext;
typedef struct _cairo cairo_t;

namespace platform::ui {

// One laid-out text: its size and where its ink origin sits inside the answered frame.
class TextLayout {
public:
    TextLayout(PangoLayout* layout, Size size, Point origin)
        : layout_(layout), size_(size), origin_(origin) {}
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    Size size() const { return size_; }
    int lineCount() const;
    bool isTruncated() const;
    // The text as laid out (after case changes, with ellipses where truncated).
    std::string shownText() const;
    // Draws with the current source of `cr`, the frame's top leading corner at `at`.
    void draw(cairo_t* cr, Point at) const;

private:
    PangoLayout* layout_;
    Size size_;
    Point origin_;
};

// The family the kit uses for a font.
std::string fontFamily(const Font& font);

class TextEngine {
public:
    static TextEngine& shared();

    // Lays out `text` for the environment's font and text settings. No width (or infinity):
    // one line at its natural width. A width: wraps at it (word, then character); lineLimit caps
    // the lines and truncates with an ellipsis; minimumScaleFactor shrinks the font before truncating.
    std::shared_ptr<TextLayout> layout(const std::string& text, const Environment& env,
                                       std::optional<double> width);

    // A single glyph run in a named family at an absolute size (symbols).
    std::shared_ptr<TextLayout> glyphs(const std::string& text, const std::string& family, double size);
    // How many glyphs `text` shapes to in `family` (1 when an icon font's ligature resolves).
    int glyphCount(const std::string& text, const std::string& family, double size);

    // Drops every remembered layout (a cold start, for measuring).
    void clearCache() { cache_.clear(); }

private:
    struct Cached {
        std::shared_ptr<TextLayout> layout;
        std::uint64_t used = 0;
    };
    TextEngine();
    std::shared_ptr<TextLayout> build(const std::string& text, const Environment& env,
                                      std::optional<double> width);
    PangoLayout* makeLayout(const std::string& text, const Environment& env, double size,
                            std::optional<double> width);
    PangoContext* context_;
    // Layouts are immutable, so frames share them: most texts do not change between rebuilds.
    std::unordered_map<std::string, Cached> cache_;
    std::uint64_t uses_ = 0;
};

// Valid UTF-8: invalid bytes become U+FFFD, so data never breaks the text engine.
std::string sanitizedUtf8(const std::string& text);

} // namespace platform::ui
