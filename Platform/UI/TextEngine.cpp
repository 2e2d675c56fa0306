/*
 * Builds Pango layouts on one shared context whose font map carries the bundled fontconfig setup,
 * 72 dpi and fixed unhinted font options, and caches them. layout() keys a cache on the
 * environment's text settings and the text; on a miss, build() calls makeLayout(). makeLayout()
 * sanitizes the text and sets the font, attributes, alignment and wrapping, and build() rebuilds a
 * width-limited, ellipsized layout at smaller sizes. TextLayout owns one PangoLayout reference and
 * answers drawing, truncation and selection queries in points from its logical rectangle's
 * top-left corner. symbol(), fontFiles() and symbolGlyphCount() use the same context to draw the
 * symbol font and to inspect the runs Pango chose.
 */
#include "Platform/UI/TextEngine.hpp"

#include "Platform/UI/FontLibrary.hpp"
#include "Platform/UI/TextBoundaries.hpp"

#include <algorithm>
#include <cmath>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-font.h>
#include <pango/pangofc-fontmap.h>

namespace platform::ui {

namespace {

// Pango units per point: at the map's 72 dpi one point is one device unit, and Pango counts
// PANGO_SCALE units in each.
constexpr double unit = PANGO_SCALE;

// Key symbols (⌃ ⌥ ⇧ ⌘, the arrows and keys a shortcut may name) always come from the system font,
// whatever the text's font, so a shortcut reads evenly in every style.
bool isKeySymbol(gunichar c) {
    switch (c) {
    case 0x2303: // ⌃
    case 0x2325: // ⌥
    case 0x21E7: // ⇧
    case 0x2318: // ⌘
    case 0x21EA: // ⇪
    case 0x21A9: // ↩
    case 0x21E5: // ⇥
    case 0x21DE: // ⇞
    case 0x21DF: // ⇟
    case 0x2196: // ↖
    case 0x2198: // ↘
    case 0x232B: // ⌫
    case 0x2326: // ⌦
    case 0x238B: // ⎋
        return true;
    default:
        // The four plain arrows are consecutive code points, so one range covers them.
        return c >= 0x2190 && c <= 0x2193; // ← ↑ → ↓
    }
}

// Groups consecutive key symbols into one run and gives each run the system family. close() runs
// at every other character and once at the end. In "a⌘⇧b", ⌘ starts at byte 1 and each symbol
// takes 3 bytes, so one attribute spans bytes 1 to 7.
void setKeySymbolFamily(PangoAttrList* attrs, const std::string& text) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    const char* runStart = nullptr;
    auto close = [&](const char* at) {
        if (runStart) {
            PangoAttribute* a = pango_attr_family_new(FontFamilies::system);
            a->start_index = static_cast<guint>(runStart - begin);
            a->end_index = static_cast<guint>(at - begin);
            pango_attr_list_insert(attrs, a);
            runStart = nullptr;
        }
    };
    for (const char* p = begin; p < end; p = g_utf8_next_char(p)) {
        if (isKeySymbol(g_utf8_get_char(p))) {
            // Only the first symbol of a run sets its start.
            runStart = runStart ? runStart : p;
        } else {
            close(p);
        }
    }
    close(end);
}

// Pango measures in 32-bit units of 1/1024 point, so a run of text or a line wider than about two
// million points overflows: a paragraph of some 50,000 words then lays out 0 points wide, as one
// line. Text longer than `longText` bytes is therefore cut into runs no longer than that, and given
// a width to wrap at when it has none.
constexpr std::size_t longText = 4096;
// 1,000,000 points are 1,024,000,000 Pango units, which is under the 2,147,483,647 a signed 32-bit
// value holds.
constexpr double widestLine = 1'000'000;

// Ends a run of `text` at most every `longText` bytes, best after a space and never inside a
// character a reader sees: every other run carries an attribute that changes nothing, since Pango
// starts a run wherever attributes change.
void cutIntoRuns(PangoAttrList* attrs, const std::string& text) {
    // A short text has no run long enough to overflow and gets no extra attributes.
    if (text.size() <= longText) {
        return;
    }
    const TextBoundaries bounds(text);
    bool marked = true;
    // Flipping `marked` after each run puts the attribute on every second run, so neighbouring
    // runs always differ.
    for (std::size_t start = 0; start < text.size(); marked = !marked) {
        std::size_t end = text.size();
        if (start + longText < text.size()) {
            // The search starts from the last byte that fits. A space in the window's second half
            // ends the run just after it; otherwise the run ends at the grapheme boundary at or
            // before the limit. With start 0, a space at byte 3000 ends the run at 3001, and a
            // last space at byte 1000 gives floor(4096).
            const std::size_t space = text.rfind(' ', start + longText - 1);
            end = space != std::string::npos && space >= start + longText / 2
                      ? space + 1
                      : bounds.floor(start + longText);
            // A single character longer than the window floors back to `start`; taking at least
            // one character keeps the loop moving.
            end = std::max(end, bounds.after(start));
        }
        if (marked) {
            // Fallback on is already Pango's default, so this attribute only splits runs.
            PangoAttribute* a = pango_attr_fallback_new(TRUE);
            a->start_index = static_cast<guint>(start);
            a->end_index = static_cast<guint>(end);
            pango_attr_list_insert(attrs, a);
        }
        start = end;
    }
}

PangoFontDescription* describe(const std::string& family, int weight, bool condensed,
                               const std::string& variations, double size) {
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, family.c_str());
    pango_font_description_set_weight(desc, static_cast<PangoWeight>(weight));
    if (condensed) {
        pango_font_description_set_stretch(desc, PANGO_STRETCH_CONDENSED);
    }
    if (!variations.empty()) {
        pango_font_description_set_variations(desc, variations.c_str());
    }
    // An absolute size is in device units, so the point size scales by `unit` whatever the
    // resolution.
    pango_font_description_set_absolute_size(desc, size * unit);
    return desc;
}

PangoEllipsizeMode ellipsize(TruncationMode m) {
    switch (m) {
    case TruncationMode::head:
        return PANGO_ELLIPSIZE_START;
    case TruncationMode::middle:
        return PANGO_ELLIPSIZE_MIDDLE;
    case TruncationMode::tail:
        return PANGO_ELLIPSIZE_END;
    }
    // Reached only for a value outside the named cases.
    return PANGO_ELLIPSIZE_END;
}

} // namespace

std::string sanitizedUtf8(const std::string& text) {
    // The length is passed explicitly, and invalid sequences come back as U+FFFD in a newly
    // allocated string that is freed below.
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    std::string out(valid);
    g_free(valid);
    return out;
}

TextLayout::~TextLayout() {
    // The layout's one reference is released here; the class forbids copying, so only one object
    // releases it.
    g_object_unref(layout_);
}

int TextLayout::lineCount() const {
    return pango_layout_get_line_count(layout_);
}

bool TextLayout::isTruncated() const {
    return pango_layout_is_ellipsized(layout_);
}

std::string TextLayout::shownText() const {
    std::string out;
    PangoLayoutIter* it = pango_layout_get_iter(layout_);
    const char* base = pango_layout_get_text(layout_);
    // A null run marks the end of a line, so each line adds one newline; the trailing ones are
    // trimmed after the loop.
    do {
        PangoLayoutRun* run = pango_layout_iter_get_run_readonly(it);
        if (!run) {
            out += "\n";
            continue;
        }
        // An ellipsis run holds its own glyphs but points at the text it replaced.
        if (run->item->analysis.flags & PANGO_ANALYSIS_FLAG_IS_ELLIPSIS) {
            out += "…";
        } else {
            // The item's offset and length are bytes into the layout's text.
            out.append(base + run->item->offset, static_cast<std::size_t>(run->item->length));
        }
    } while (pango_layout_iter_next_run(it));
    pango_layout_iter_free(it);
    while (!out.empty() && out.back() == '\n') {
        out.pop_back();
    }
    return out;
}

void TextLayout::draw(cairo_t* cr, Point at) const {
    // origin_ is the logical rectangle's corner, so subtracting it puts that corner at `at`.
    cairo_move_to(cr, at.x - origin_.x, at.y - origin_.y);
    pango_cairo_show_layout(cr, layout_);
}

std::string TextLayout::text() const {
    return pango_layout_get_text(layout_);
}

std::size_t TextLayout::indexAt(Point local) const {
    int index = 0, trailing = 0;
    // Local points are converted to Pango units, and adding the origin back makes them relative to
    // the layout.
    pango_layout_xy_to_index(layout_, static_cast<int>((local.x + origin_.x) * PANGO_SCALE),
                             static_cast<int>((local.y + origin_.y) * PANGO_SCALE), &index, &trailing);
    const char* base = pango_layout_get_text(layout_);
    // Past a character's middle the offset is after it.
    return static_cast<std::size_t>(g_utf8_offset_to_pointer(base + index, trailing) - base);
}

std::pair<std::size_t, std::size_t> TextLayout::wordAround(std::size_t index) const {
    const char* base = pango_layout_get_text(layout_);
    int count = 0;
    const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(layout_, &count);
    // Pango gives one attribute per character plus one for the end of the text.
    const long chars = count - 1; // one attribute per character, and one for the end
    if (chars <= 0) {
        return {0, 0};
    }
    // The offset is counted in characters and clamped to the last one, so an index at the end
    // picks the last character.
    const long at = std::min(g_utf8_pointer_to_offset(base, base + index), chars - 1);
    long start = at;
    // Walks back to the nearest word boundary. In "hi there", index 5 (on "e") stops at 3, a word
    // start, and the end then runs on to 8. Index 2 (the space) stops at once on the word end of
    // "hi", so the space alone is returned.
    while (start > 0 && !attrs[start].is_word_start && !attrs[start].is_word_end) {
        --start;
    }
    long end = at + 1;
    if (attrs[start].is_word_start) {
        while (end < chars && !attrs[end].is_word_end) {
            ++end;
        }
    } else {
        start = at; // between words: the character alone
    }
    const auto byte = [base](long offset) {
        return static_cast<std::size_t>(g_utf8_offset_to_pointer(base, offset) - base);
    };
    return {byte(start), byte(end)};
}

// Returns the boxes the byte range covers on each line, in frame points; an empty or reversed
// range gives none.
std::vector<Rect> TextLayout::rangeRects(std::size_t from, std::size_t to) const {
    std::vector<Rect> rects;
    if (from >= to) {
        return rects;
    }
    PangoLayoutIter* it = pango_layout_get_iter(layout_);
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
        int top = 0, bottom = 0;
        pango_layout_iter_get_line_yrange(it, &top, &bottom);
        int* ranges = nullptr;
        int count = 0;
        // The x ranges come back in Pango units from the layout's left edge, as left and right
        // pairs, which is why the loop reads two values per piece.
        pango_layout_line_get_x_ranges(line, static_cast<int>(from), static_cast<int>(to), &ranges, &count);
        for (int i = 0; i < count; ++i) {
            const double left = double(ranges[2 * i]) / PANGO_SCALE,
                         right = double(ranges[2 * i + 1]) / PANGO_SCALE;
            if (right > left) {
                rects.emplace_back(left - origin_.x, double(top) / PANGO_SCALE - origin_.y, right - left,
                                   double(bottom - top) / PANGO_SCALE);
            }
        }
        // Pango allocates the ranges array for each line, so it is freed once per line.
        g_free(ranges);
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    return rects;
}

TextEngine& TextEngine::shared() {
    // A function-local static: built on the first call and shared from then on.
    static TextEngine engine;
    return engine;
}

TextEngine::TextEngine() : fontsFolder_(bundledFontsFolder()) {
    // A new font map starts a thread that initialises fontconfig's current configuration unless
    // one is in place. Ours goes in first, loaded on this thread: that thread then finds nothing
    // to do, so it cannot race this one inside fontconfig, nor load every font a second time.
    FcConfig* config = makeFontConfig(fontsFolder_);
    // When no configuration is made, the font map keeps fontconfig's default.
    if (config) {
        FcConfigSetCurrent(config);
    }
    PangoFontMap* map = pango_cairo_font_map_new();
    if (config) {
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
        // Drops only this function's reference.
        FcConfigDestroy(config); // fontconfig and the map hold references of their own
    }
    pango_fc_font_map_set_default_substitute(
        PANGO_FC_FONT_MAP(map),
        [](FcPattern* pattern, gpointer folder) {
            // Pango calls this for each font pattern it builds. It reads the member through a
            // pointer, so the engine must outlive the map, which holds because the engine is a
            // function-local static.
            preferBundledFonts(pattern, *static_cast<const std::filesystem::path*>(folder));
        },
        &fontsFolder_, nullptr);
    // At 72 dpi one point is one device unit, as `unit` assumes.
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map), 72);
    context_ = pango_font_map_create_context(map);
    // The context holds its own reference to the map.
    g_object_unref(map);
    // The same pixels every run, at every scale: grey antialiasing, no hinting, unrounded positions.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    // Together with the options above, this keeps glyphs at fractional positions, so text measures
    // the same at any scale.
    pango_context_set_round_glyph_positions(context_, FALSE);
}

PangoLayout* TextEngine::makeLayout(const std::string& text, const Environment& env, double size,
                                    std::optional<double> width) {
    PangoLayout* layout = pango_layout_new(context_);
    // The layout holds the sanitized text, so byte offsets that TextLayout returns refer to it
    // rather than to the caller's string.
    const std::string valid = sanitizedUtf8(text);
    pango_layout_set_text(layout, valid.data(), static_cast<int>(valid.size()));

    // Characters a non-system family lacks fall back to the system font first.
    const std::string family = fontFamily(env.font);
    const bool system = family == FontFamilies::system;
    PangoFontDescription* desc =
        describe(system ? family : family + "," + FontFamilies::system, cssWeight(env.font.weight),
                 env.font.width == FontWidth::condensed, fontVariations(env.font), size);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);

    PangoAttrList* attrs = pango_attr_list_new();
    if (!system) {
        setKeySymbolFamily(attrs, valid);
    }
    cutIntoRuns(attrs, valid);
    if (env.tracking != 0) {
        pango_attr_list_insert(
            attrs, pango_attr_letter_spacing_new(static_cast<int>(std::lround(env.tracking * unit))));
    }
    // The monospaced design's zero is slashed, as the Mac's is (this family's default has a dot).
    std::string features = family == FontFamilies::monospaced ? "zero 1" : "";
    if (env.monospacedDigit || env.font.monospacedDigits) {
        // Features join with commas; the monospaced family with tabular digits gives "zero 1,tnum
        // 1".
        features += features.empty() ? "tnum 1" : ",tnum 1";
    }
    if (!features.empty()) {
        pango_attr_list_insert(attrs, pango_attr_font_features_new(features.c_str()));
    }
    if (env.textCase) {
        pango_attr_list_insert(attrs, pango_attr_text_transform_new(*env.textCase == TextCase::uppercase
                                                                        ? PANGO_TEXT_TRANSFORM_UPPERCASE
                                                                        : PANGO_TEXT_TRANSFORM_LOWERCASE));
    }
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);

    switch (env.multilineTextAlignment) {
    case TextAlignment::leading:
        pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
        break;
    case TextAlignment::center:
        pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
        break;
    case TextAlignment::trailing:
        pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
        break;
    }
    // A long text without a width still wraps at the widest line. For example, a 50,000-byte text
    // with no width wraps at 1,024,000,000 units. A negative width clamps to 0.
    if (width || valid.size() > longText) {
        const double wrapAt = std::clamp(width.value_or(widestLine), 0.0, widestLine);
        pango_layout_set_width(layout, static_cast<int>(std::floor(wrapAt * unit)));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    if (width && env.lineLimit) {
        pango_layout_set_ellipsize(layout, ellipsize(env.truncationMode));
        // A negative height counts lines rather than units; a line limit of 0 or below still keeps
        // one line.
        pango_layout_set_height(layout, -std::max(*env.lineLimit, 1));
    }
    return layout;
}

std::shared_ptr<TextLayout> TextEngine::layout(const std::string& text, const Environment& env,
                                               std::optional<double> width) {
    // isfinite is false for NaN and infinity, so both are treated as no width.
    if (width && !std::isfinite(*width)) {
        width.reset();
    }
    const Font& f = env.font;
    std::string key;
    key.reserve(text.size() + 96);
    // The key is the raw bytes of these thirteen doubles followed by the text, with -1 standing
    // for an absent optional.
    for (double v : {f.size, double(f.weight), double(f.width), double(f.design), double(f.monospacedDigits),
                     env.tracking, double(env.monospacedDigit), env.textCase ? double(*env.textCase) : -1.0,
                     env.lineLimit ? double(*env.lineLimit) : -1.0, double(env.truncationMode),
                     env.minimumScaleFactor, double(env.multilineTextAlignment), width ? *width : -1.0}) {
        key.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    key += text;
    // A missing key inserts an empty slot, which is then filled below.
    auto& slot = cache_[key];
    // Each call stamps its entry with the next value of a counter that only increases.
    slot.used = ++uses_;
    if (!slot.layout) {
        slot.layout = build(text, env, width);
    }
    // The caller's copy keeps the layout alive even after the trim below drops it from the cache.
    auto result = slot.layout;
    constexpr std::size_t limit = 8192;
    if (cache_.size() > limit) {
        // Keep the most recently used half.
        const std::uint64_t cut = uses_ - limit / 2;
        std::erase_if(cache_, [cut](const auto& kv) { return kv.second.used < cut; });
    }
    return result;
}

std::shared_ptr<TextLayout> TextEngine::build(const std::string& text, const Environment& env,
                                              std::optional<double> width) {
    auto finish = [](PangoLayout* l) {
        PangoRectangle ink, logical;
        pango_layout_get_extents(l, &ink, &logical);
        // Size and origin both come from the logical rectangle, not the ink.
        return std::make_shared<TextLayout>(l, Size{logical.width / unit, logical.height / unit},
                                            Point{logical.x / unit, logical.y / unit});
    };
    // A non-finite or non-positive size falls back to 13 points.
    const double size = std::isfinite(env.font.size) && env.font.size > 0 ? env.font.size : 13;
    PangoLayout* l = makeLayout(text, env, size, width);
    const double f = std::clamp(env.minimumScaleFactor, 0.01, 1.0);
    // Shrinking only applies to a width-limited layout that still truncates and may scale below 1.
    if (!width || f >= 1 || !pango_layout_is_ellipsized(l)) {
        return finish(l);
    }
    // Shrink in small steps until it fits, down to size · f, then truncate at that size.
    for (double s = 0.98; s > f - 1e-9; s -= 0.02) {
        // Each try replaces the previous layout, so only the last one is kept.
        g_object_unref(l);
        l = makeLayout(text, env, size * std::max(s, f), width);
        if (!pango_layout_is_ellipsized(l)) {
            break;
        }
    }
    return finish(l);
}

std::shared_ptr<TextLayout> TextEngine::symbol(const std::string& glyph, double size, FontWeight weight,
                                               bool filled) {
    PangoLayout* layout = pango_layout_new(context_);
    pango_layout_set_text(layout, glyph.data(), static_cast<int>(glyph.size()));
    // The CSS weight passed to the symbol font never exceeds 700.
    const int css = std::min(cssWeight(weight), 700);
    PangoFontDescription* desc =
        describe(FontFamilies::symbols, css, false, symbolVariations(weight, filled, size), size);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    return std::make_shared<TextLayout>(layout, Size{logical.width / unit, logical.height / unit},
                                        Point{logical.x / unit, logical.y / unit});
}

std::vector<std::filesystem::path> TextEngine::fontFiles(const std::string& text, const Environment& env) {
    std::vector<std::filesystem::path> files;
    auto laidOut = layout(text, env, std::nullopt);
    // Goes through layout(), so the layout may come from the cache. The friend declaration gives
    // access to the PangoLayout.
    PangoLayoutIter* it = pango_layout_get_iter(laidOut->layout_);
    do {
        PangoLayoutRun* run = pango_layout_iter_get_run_readonly(it);
        if (!run) {
            continue;
        }
        // Treats each run's font as a fontconfig font, matching the font map built in the
        // constructor.
        FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(run->item->analysis.font));
        FcChar8* file = nullptr;
        if (pattern && FcPatternGetString(pattern, FC_FILE, 0, &file) == FcResultMatch) {
            // One path per run, so a font used by several runs appears more than once.
            files.emplace_back(reinterpret_cast<const char*>(file));
        }
    } while (pango_layout_iter_next_run(it));
    pango_layout_iter_free(it);
    return files;
}

int TextEngine::symbolGlyphCount(const std::string& glyph) {
    // The count does not depend on size, weight or fill, so one fixed style serves.
    auto laidOut = symbol(glyph, 24, FontWeight::regular, false);
    int count = 0;
    PangoLayoutIter* it = pango_layout_get_iter(laidOut->layout_);
    do {
        if (PangoLayoutRun* run = pango_layout_iter_get_run_readonly(it)) {
            // Glyphs from every run are summed.
            count += run->glyphs->num_glyphs;
        }
    } while (pango_layout_iter_next_run(it));
    pango_layout_iter_free(it);
    return count;
}

} // namespace platform::ui
