#pragma once

// Pango text for the kit: 72 dpi (1 pt = 1 unit), fixed font options, plain text only.

#include "Platform/UI/Environment.hpp"
#include "Platform/UI/Path.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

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

    // Selecting, in byte offsets into the laid-out text (`text()`) and points from the frame's
    // top leading corner: the offset nearest a point, the word (or lone character) around an
    // offset, and the boxes a range covers, one per line piece.
    std::string text() const;
    std::size_t indexAt(Point local) const;
    std::pair<std::size_t, std::size_t> wordAround(std::size_t index) const;
    std::vector<Rect> rangeRects(std::size_t from, std::size_t to) const;

private:
    friend class TextEngine;
    PangoLayout* layout_;
    Size size_;
    Point origin_;
};

class TextEngine {
public:
    static TextEngine& shared();

    // Lays out `text` for the environment's font and text settings. No width (or infinity):
    // one line at its natural width (a text of many thousand characters wraps at a million
    // points, the widest line Pango holds). A width: wraps at it (word, then character); lineLimit
    // caps the lines and truncates with an ellipsis; minimumScaleFactor shrinks the font before
    // truncating.
    std::shared_ptr<TextLayout> layout(const std::string& text, const Environment& env,
                                       std::optional<double> width);

    // One glyph of the symbol font, by its ligature name, at an absolute size, outlined or filled.
    std::shared_ptr<TextLayout> symbol(const std::string& glyph, double size, FontWeight weight, bool filled);
    // How many glyphs a ligature name shapes to in the symbol font (1 when the font has it).
    int symbolGlyphCount(const std::string& glyph);

    // The font files that draw `text` in the environment's font, one per run.
    std::vector<std::filesystem::path> fontFiles(const std::string& text, const Environment& env);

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
    std::filesystem::path fontsFolder_;
    PangoContext* context_;
    // Layouts are immutable, so frames share them: most texts do not change between rebuilds.
    std::unordered_map<std::string, Cached> cache_;
    std::uint64_t uses_ = 0;
};

// Valid UTF-8: invalid bytes become U+FFFD, so data never breaks the text engine.
std::string sanitizedUtf8(const std::string& text);

} // namespace platform::ui
