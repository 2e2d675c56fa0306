#include "Platform/UI/TextEngine.hpp"

#include <algorithm>
#include <cmath>
#include <pango/pangocairo.h>

namespace platform::ui {

namespace {

constexpr double unit = PANGO_SCALE;

PangoWeight pangoWeight(FontWeight w) {
    switch (w) {
    case FontWeight::ultraLight:
        return PANGO_WEIGHT_ULTRALIGHT;
    case FontWeight::thin:
        return PANGO_WEIGHT_THIN;
    case FontWeight::light:
        return PANGO_WEIGHT_LIGHT;
    case FontWeight::regular:
        return PANGO_WEIGHT_NORMAL;
    case FontWeight::medium:
        return PANGO_WEIGHT_MEDIUM;
    case FontWeight::semibold:
        return PANGO_WEIGHT_SEMIBOLD;
    case FontWeight::bold:
        return PANGO_WEIGHT_BOLD;
    case FontWeight::heavy:
        return PANGO_WEIGHT_ULTRABOLD;
    case FontWeight::black:
        return PANGO_WEIGHT_HEAVY;
    }
    return PANGO_WEIGHT_NORMAL;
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
    return PANGO_ELLIPSIZE_END;
}

} // namespace

std::string sanitizedUtf8(const std::string& text) {
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    std::string out(valid);
    g_free(valid);
    return out;
}

std::string fontFamily(const Font& font) {
    if (font.design == FontDesign::monospaced) {
        return "DejaVu Sans Mono";
    }
    if (font.width == FontWidth::condensed) {
        return "DejaVu Sans Condensed";
    }
    if (font.design == FontDesign::serif) {
        return "DejaVu Serif";
    }
    return "Inter";
}

TextLayout::~TextLayout() {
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
    cairo_move_to(cr, at.x - origin_.x, at.y - origin_.y);
    pango_cairo_show_layout(cr, layout_);
}

TextEngine& TextEngine::shared() {
    static TextEngine engine;
    return engine;
}

TextEngine::TextEngine() {
    PangoFontMap* map = pango_cairo_font_map_new();
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map), 72);
    context_ = pango_font_map_create_context(map);
    g_object_unref(map);
    // The same pixels every run, at every scale: grey antialiasing, no hinting, unrounded positions.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context_, FALSE);
}

PangoLayout* TextEngine::makeLayout(const std::string& text, const Environment& env, double size,
                                    std::optional<double> width) {
    PangoLayout* layout = pango_layout_new(context_);
    const std::string valid = sanitizedUtf8(text);
    pango_layout_set_text(layout, valid.data(), static_cast<int>(valid.size()));

    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, fontFamily(env.font).c_str());
    pango_font_description_set_weight(desc, pangoWeight(env.font.weight));
    pango_font_description_set_absolute_size(desc, size * unit);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);

    PangoAttrList* attrs = pango_attr_list_new();
    if (env.tracking != 0) {
        pango_attr_list_insert(
            attrs, pango_attr_letter_spacing_new(static_cast<int>(std::lround(env.tracking * unit))));
    }
    if (env.monospacedDigit || env.font.monospacedDigits) {
        pango_attr_list_insert(attrs, pango_attr_font_features_new("tnum 1"));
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
    if (width) {
        pango_layout_set_width(layout, static_cast<int>(std::floor(std::max(*width, 0.0) * unit)));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        if (env.lineLimit) {
            pango_layout_set_ellipsize(layout, ellipsize(env.truncationMode));
            pango_layout_set_height(layout, -std::max(*env.lineLimit, 1));
        }
    }
    return layout;
}

std::shared_ptr<TextLayout> TextEngine::layout(const std::string& text, const Environment& env,
                                               std::optional<double> width) {
    if (width && !std::isfinite(*width)) {
        width.reset();
    }
    const Font& f = env.font;
    std::string key;
    key.reserve(text.size() + 96);
    for (double v : {f.size, double(f.weight), double(f.width), double(f.design), double(f.monospacedDigits),
                     env.tracking, double(env.monospacedDigit), env.textCase ? double(*env.textCase) : -1.0,
                     env.lineLimit ? double(*env.lineLimit) : -1.0, double(env.truncationMode),
                     env.minimumScaleFactor, double(env.multilineTextAlignment), width ? *width : -1.0}) {
        key.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    key += text;
    auto& slot = cache_[key];
    slot.used = ++uses_;
    if (!slot.layout) {
        slot.layout = build(text, env, width);
    }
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
        return std::make_shared<TextLayout>(l, Size{logical.width / unit, logical.height / unit},
                                            Point{logical.x / unit, logical.y / unit});
    };
    const double size = std::isfinite(env.font.size) && env.font.size > 0 ? env.font.size : 13;
    PangoLayout* l = makeLayout(text, env, size, width);
    const double f = std::clamp(env.minimumScaleFactor, 0.01, 1.0);
    if (!width || f >= 1 || !pango_layout_is_ellipsized(l)) {
        return finish(l);
    }
    // Shrink in small steps until it fits, down to size · f, then truncate at that size.
    for (double s = 0.98; s > f - 1e-9; s -= 0.02) {
        g_object_unref(l);
        l = makeLayout(text, env, size * std::max(s, f), width);
        if (!pango_layout_is_ellipsized(l)) {
            break;
        }
    }
    return finish(l);
}

std::shared_ptr<TextLayout> TextEngine::glyphs(const std::string& text, const std::string& family,
                                               double size) {
    PangoLayout* layout = pango_layout_new(context_);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, family.c_str());
    pango_font_description_set_absolute_size(desc, size * unit);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    return std::make_shared<TextLayout>(layout, Size{logical.width / unit, logical.height / unit},
                                        Point{logical.x / unit, logical.y / unit});
}

int TextEngine::glyphCount(const std::string& text, const std::string& family, double size) {
    int count = 0;
    PangoLayout* layout = pango_layout_new(context_);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    PangoFontDescription* desc = pango_font_description_from_string(family.c_str());
    pango_font_description_set_absolute_size(desc, size * unit);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    do {
        if (PangoLayoutRun* run = pango_layout_iter_get_run_readonly(it)) {
            count += run->glyphs->num_glyphs;
        }
    } while (pango_layout_iter_next_run(it));
    pango_layout_iter_free(it);
    g_object_unref(layout);
    return count;
}

} // namespace platform::ui
