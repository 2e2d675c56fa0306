#include "Platform/UI/Renderer.hpp"

#include "Platform/UI/Layout.hpp"
#include "Platform/UI/Symbols.hpp"
#include "Platform/UI/TextEngine.hpp"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

namespace platform::ui {

namespace {

double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}

void setColor(cairo_t* cr, const RGBA& c) {
    cairo_set_source_rgba(cr, clamp01(c.red), clamp01(c.green), clamp01(c.blue), clamp01(c.alpha));
}

void addStops(cairo_pattern_t* pattern, const Gradient& g, ColorScheme scheme) {
    for (const auto& s : resolveStops(g, scheme)) {
        cairo_pattern_add_color_stop_rgba(pattern, s.location, clamp01(s.color.red), clamp01(s.color.green),
                                          clamp01(s.color.blue), clamp01(s.color.alpha));
    }
}

void setSource(cairo_t* cr, const ShapeStyle& style, const Rect& bounds, ColorScheme scheme) {
    if (auto c = style.color()) {
        setColor(cr, c->resolve(scheme));
        return;
    }
    auto at = [&](UnitPoint u) {
        return Point{bounds.minX() + u.x * bounds.width(), bounds.minY() + u.y * bounds.height()};
    };
    cairo_pattern_t* pattern;
    if (auto l = style.linear()) {
        const Point a = at(l->startPoint), b = at(l->endPoint);
        pattern = cairo_pattern_create_linear(a.x, a.y, b.x, b.y);
        addStops(pattern, l->gradient, scheme);
    } else {
        auto r = style.radial();
        const Point c = at(r->center);
        pattern = cairo_pattern_create_radial(c.x, c.y, std::max(r->startRadius, 0.0), c.x, c.y,
                                              std::max(r->endRadius, 0.0));
        addStops(pattern, r->gradient, scheme);
    }
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
}

void appendPath(cairo_t* cr, const Path& path) {
    Point current;
    for (const auto& e : path.elements()) {
        switch (e.kind) {
        case Path::Element::Kind::move:
            cairo_move_to(cr, e.p1.x, e.p1.y);
            break;
        case Path::Element::Kind::line:
            cairo_line_to(cr, e.p1.x, e.p1.y);
            break;
        case Path::Element::Kind::quad: {
            // Raise the quadratic to a cubic.
            const Point c1{current.x + 2.0 / 3 * (e.p2.x - current.x),
                           current.y + 2.0 / 3 * (e.p2.y - current.y)};
            const Point c2{e.p1.x + 2.0 / 3 * (e.p2.x - e.p1.x), e.p1.y + 2.0 / 3 * (e.p2.y - e.p1.y)};
            cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, e.p1.x, e.p1.y);
            break;
        }
        case Path::Element::Kind::cubic:
            cairo_curve_to(cr, e.p2.x, e.p2.y, e.p3.x, e.p3.y, e.p1.x, e.p1.y);
            break;
        case Path::Element::Kind::close:
            cairo_close_path(cr);
            break;
        }
        current = e.p1;
    }
}

// One plane of 8-bit samples, blurred in place by three box passes each way (≈ a Gaussian of σ).
void blurPlane(std::vector<std::uint8_t>& plane, int w, int h, double sigma) {
    if (sigma <= 0.3 || w <= 0 || h <= 0) {
        return;
    }
    const int r = std::max(1, static_cast<int>(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    std::vector<std::uint8_t> tmp(plane.size());
    auto pass = [&](const std::uint8_t* src, std::uint8_t* dst, int count, int length, int stepItem,
                    int stepLine) {
        const int window = 2 * r + 1;
        for (int line = 0; line < count; ++line) {
            const std::uint8_t* s = src + line * stepLine;
            std::uint8_t* d = dst + line * stepLine;
            int sum = 0;
            for (int i = -r; i <= r; ++i) {
                sum += (i >= 0 && i < length) ? s[i * stepItem] : 0;
            }
            for (int i = 0; i < length; ++i) {
                d[i * stepItem] = static_cast<std::uint8_t>((sum + window / 2) / window);
                const int out = i - r, in = i + r + 1;
                sum -= (out >= 0) ? s[out * stepItem] : 0;
                sum += (in < length) ? s[in * stepItem] : 0;
            }
        }
    };
    for (int k = 0; k < 3; ++k) {
        pass(plane.data(), tmp.data(), h, w, 1, w);
        pass(tmp.data(), plane.data(), w, h, w, 1);
    }
}

double deviceScale(cairo_surface_t* s) {
    double sx = 1, sy = 1;
    cairo_surface_get_device_scale(s, &sx, &sy);
    return sx;
}

// Blurs a group's pixels. alphaOnly: a mask of the blurred coverage; otherwise the blurred picture.
cairo_pattern_t* blurredGroup(cairo_pattern_t* group, double sigmaPoints, bool alphaOnly) {
    cairo_surface_t* surface = nullptr;
    if (cairo_pattern_get_surface(group, &surface) != CAIRO_STATUS_SUCCESS) {
        return nullptr;
    }
    cairo_surface_t* image = cairo_surface_map_to_image(surface, nullptr);
    cairo_surface_flush(image);
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    const std::uint8_t* data = cairo_image_surface_get_data(image);
    const double sigma = sigmaPoints * deviceScale(surface);
    cairo_surface_t* out = nullptr;
    if (data && cairo_image_surface_get_format(image) == CAIRO_FORMAT_ARGB32) {
        const int channels = alphaOnly ? 1 : 4;
        out = cairo_image_surface_create(alphaOnly ? CAIRO_FORMAT_A8 : CAIRO_FORMAT_ARGB32, w, h);
        cairo_surface_flush(out);
        std::uint8_t* dst = cairo_image_surface_get_data(out);
        const int dstStride = cairo_image_surface_get_stride(out);
        std::vector<std::uint8_t> plane(static_cast<std::size_t>(w) * h);
        for (int c = 0; c < channels; ++c) {
            const int byte = alphaOnly ? 3 : c; // little-endian ARGB32: B G R A
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    plane[static_cast<std::size_t>(y) * w + x] = data[y * stride + x * 4 + byte];
                }
            }
            blurPlane(plane, w, h, sigma);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    dst[y * dstStride + x * channels + (alphaOnly ? 0 : c)] =
                        plane[static_cast<std::size_t>(y) * w + x];
                }
            }
        }
        if (!alphaOnly) {
            // Premultiplied colour must not exceed its alpha after separate blurs.
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    std::uint8_t* p = dst + y * dstStride + x * 4;
                    p[0] = std::min(p[0], p[3]);
                    p[1] = std::min(p[1], p[3]);
                    p[2] = std::min(p[2], p[3]);
                }
            }
        }
        cairo_surface_mark_dirty(out);
        double dx = 0, dy = 0, sx = 1, sy = 1;
        cairo_surface_get_device_offset(surface, &dx, &dy);
        cairo_surface_get_device_scale(surface, &sx, &sy);
        cairo_surface_set_device_offset(out, dx, dy);
        cairo_surface_set_device_scale(out, sx, sy);
    }
    cairo_surface_unmap_image(surface, image);
    if (!out) {
        return nullptr;
    }
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(out);
    cairo_surface_destroy(out);
    cairo_matrix_t m;
    cairo_pattern_get_matrix(group, &m);
    cairo_pattern_set_matrix(pattern, &m);
    return pattern;
}

const TextLayout& symbolGlyph(const std::string& glyph, double side) {
    static std::map<std::pair<std::string, double>, std::shared_ptr<TextLayout>> cache;
    auto& slot = cache[{glyph, side}];
    if (!slot) {
        slot = TextEngine::shared().glyphs(glyph, SymbolRegistry::fontFamily, side);
    }
    return *slot;
}

class Painter {
public:
    explicit Painter(cairo_t* cr) : cr_(cr) {}

    void draw(const RenderNode& n) {
        const ColorScheme scheme = n.env->colorScheme;
        std::visit(
            [&](const auto& k) {
                using K = std::decay_t<decltype(k)>;
                if constexpr (std::is_same_v<K, TextNode>) {
                    if (n.placedText) {
                        setSource(cr_, n.env->foreground, n.frame, scheme);
                        n.placedText->draw(cr_, n.frame.origin);
                    }
                } else if constexpr (std::is_same_v<K, SymbolNode>) {
                    drawSymbol(n, k.name);
                } else if constexpr (std::is_same_v<K, ShapeNode>) {
                    drawShape(n, k);
                } else if constexpr (std::is_same_v<K, LayerNode>) {
                    if (!k.overlay) {
                        draw(*n.children[1]);
                    }
                    draw(n.content());
                    if (k.overlay) {
                        draw(*n.children[1]);
                    }
                } else if constexpr (std::is_same_v<K, OpacityNode>) {
                    if (k.alpha <= 0) {
                        return;
                    }
                    if (k.alpha >= 1) {
                        draw(n.content());
                        return;
                    }
                    cairo_push_group(cr_);
                    draw(n.content());
                    cairo_pop_group_to_source(cr_);
                    cairo_paint_with_alpha(cr_, k.alpha);
                } else if constexpr (std::is_same_v<K, ShadowNode>) {
                    drawShadow(n, k);
                } else if constexpr (std::is_same_v<K, BlurNode>) {
                    drawBlur(n, k.radius);
                } else if constexpr (std::is_same_v<K, ClipNode>) {
                    cairo_save(cr_);
                    cairo_new_path(cr_);
                    appendPath(cr_, k.shape.path(n.frame));
                    cairo_clip(cr_);
                    draw(n.content());
                    cairo_restore(cr_);
                } else if constexpr (std::is_same_v<K, MaskNode>) {
                    cairo_push_group(cr_);
                    draw(n.content());
                    cairo_pattern_t* content = cairo_pop_group(cr_);
                    cairo_push_group(cr_);
                    draw(*n.children[1]);
                    cairo_pattern_t* mask = cairo_pop_group(cr_);
                    cairo_set_source(cr_, content);
                    cairo_mask(cr_, mask);
                    cairo_pattern_destroy(content);
                    cairo_pattern_destroy(mask);
                } else if constexpr (std::is_same_v<K, ScaleNode> || std::is_same_v<K, RotationNode>) {
                    const Point a{n.frame.minX() + k.anchor.x * n.frame.width(),
                                  n.frame.minY() + k.anchor.y * n.frame.height()};
                    cairo_save(cr_);
                    cairo_translate(cr_, a.x, a.y);
                    if constexpr (std::is_same_v<K, ScaleNode>) {
                        if (std::abs(k.scale) < 1e-6) {
                            cairo_restore(cr_);
                            return;
                        }
                        cairo_scale(cr_, k.scale, k.scale);
                    } else {
                        cairo_rotate(cr_, k.angle.radians);
                    }
                    cairo_translate(cr_, -a.x, -a.y);
                    draw(n.content());
                    cairo_restore(cr_);
                } else {
                    for (const auto& c : n.children) {
                        draw(*c);
                    }
                }
            },
            n.node->kind);
    }

private:
    void drawShape(const RenderNode& n, const ShapeNode& k) {
        const ShapeStyle& style = k.style ? *k.style : n.env->foreground;
        cairo_new_path(cr_);
        if (k.mode == ShapeNode::Mode::strokeBorder) {
            appendPath(cr_, k.shape.inset(k.lineWidth / 2).path(n.frame));
        } else {
            appendPath(cr_, k.shape.path(n.frame));
        }
        setSource(cr_, style, n.frame, n.env->colorScheme);
        if (k.mode == ShapeNode::Mode::fill) {
            cairo_fill(cr_);
        } else {
            cairo_set_line_width(cr_, k.lineWidth);
            cairo_stroke(cr_);
        }
    }

    void drawSymbol(const RenderNode& n, const std::string& name) {
        const double side = n.frame.width();
        setSource(cr_, n.env->foreground, n.frame, n.env->colorScheme);
        if (auto glyph = SymbolRegistry::glyphName(name)) {
            const TextLayout& layout = symbolGlyph(*glyph, side);
            const Size s = layout.size();
            layout.draw(cr_, {n.frame.midX() - s.width / 2, n.frame.midY() - s.height / 2});
            return;
        }
        // An unknown name: a crossed box, plainly not a real symbol.
        const Rect box = n.frame.insetBy(side * 0.12, side * 0.12);
        cairo_set_line_width(cr_, std::max(side / 12, 0.75));
        cairo_new_path(cr_);
        cairo_rectangle(cr_, box.minX(), box.minY(), box.width(), box.height());
        cairo_move_to(cr_, box.minX(), box.minY());
        cairo_line_to(cr_, box.maxX(), box.maxY());
        cairo_move_to(cr_, box.maxX(), box.minY());
        cairo_line_to(cr_, box.minX(), box.maxY());
        cairo_stroke(cr_);
    }

    // Limits the next group to the node's frame grown by `margin`, so a blur touches few pixels.
    void clipAround(const RenderNode& n, double margin) {
        const Rect r = n.frame.insetBy(-margin, -margin);
        cairo_new_path(cr_);
        cairo_rectangle(cr_, r.minX(), r.minY(), r.width(), r.height());
        cairo_clip(cr_);
    }

    void drawShadow(const RenderNode& n, const ShadowNode& k) {
        const double sigma = k.radius / 2;
        cairo_save(cr_);
        clipAround(n, 3 * sigma + std::max(std::abs(k.x), std::abs(k.y)) + 2);
        cairo_push_group(cr_);
        draw(n.content());
        cairo_pattern_t* content = cairo_pop_group(cr_);
        const RGBA color = k.color.resolve(n.env->colorScheme);
        if (color.alpha > 0) {
            if (cairo_pattern_t* mask = blurredGroup(content, sigma, true)) {
                cairo_matrix_t m;
                cairo_pattern_get_matrix(mask, &m);
                cairo_matrix_translate(&m, -k.x, -k.y);
                cairo_pattern_set_matrix(mask, &m);
                setColor(cr_, color);
                cairo_mask(cr_, mask);
                cairo_pattern_destroy(mask);
            }
        }
        cairo_set_source(cr_, content);
        cairo_paint(cr_);
        cairo_pattern_destroy(content);
        cairo_restore(cr_);
    }

    void drawBlur(const RenderNode& n, double radius) {
        const double sigma = radius / 2;
        cairo_save(cr_);
        clipAround(n, 3 * sigma + 2);
        cairo_push_group(cr_);
        draw(n.content());
        cairo_pattern_t* content = cairo_pop_group(cr_);
        if (cairo_pattern_t* blurred = blurredGroup(content, sigma, false)) {
            cairo_set_source(cr_, blurred);
            cairo_pattern_destroy(blurred);
        } else {
            cairo_set_source(cr_, content);
        }
        cairo_paint(cr_);
        cairo_pattern_destroy(content);
        cairo_restore(cr_);
    }

    cairo_t* cr_;
};

} // namespace

void renderTree(cairo_t* cr, const RenderNode& root) {
    Painter painter(cr);
    painter.draw(root);
}

} // namespace platform::ui
