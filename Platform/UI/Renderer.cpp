#include "Platform/UI/Renderer.hpp"

#include "Platform/UI/Layout.hpp"
#include "Platform/UI/SurfaceCache.hpp"
#include "Platform/UI/Symbols.hpp"
#include "Platform/UI/TextEngine.hpp"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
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

void setSource(cairo_t* cr, const ShapeStyle& style, const Rect& bounds, ColorScheme scheme);

// Gradients are costly per pixel; a rendered gradient is kept and reused while its colours,
// geometry and size stay the same (most frames redraw the same gradients).
class GradientCache {
public:
    // A pattern of the gradient over `bounds`, or null when the drawing is transformed.
    cairo_pattern_t* pattern(cairo_t* cr, const ShapeStyle& style, const Rect& bounds, ColorScheme scheme) {
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || bounds.isEmpty()) {
            return nullptr;
        }
        double sx = 1, sy = 1;
        cairo_surface_get_device_scale(cairo_get_target(cr), &sx, &sy);
        const int w = static_cast<int>(std::ceil(bounds.width() * sx)),
                  h = static_cast<int>(std::ceil(bounds.height() * sy));
        if (w <= 0 || h <= 0 || double(w) * h > 4e6) {
            return nullptr;
        }
        std::string key;
        auto put = [&key](double v) { SurfaceCache::put(key, v); };
        const Gradient* g;
        if (auto l = style.linear()) {
            g = &l->gradient;
            for (double v : {0.0, l->startPoint.x, l->startPoint.y, l->endPoint.x, l->endPoint.y}) {
                put(v);
            }
        } else {
            auto r = style.radial();
            g = &r->gradient;
            for (double v : {1.0, r->center.x, r->center.y, r->startRadius, r->endRadius}) {
                put(v);
            }
        }
        for (const auto& stop : resolveStops(*g, scheme)) {
            for (double v :
                 {stop.location, stop.color.red, stop.color.green, stop.color.blue, stop.color.alpha}) {
                put(v);
            }
        }
        for (double v : {bounds.width(), bounds.height(), sx}) {
            put(v);
        }
        const auto& entry = surfaces_.get(std::move(key), [&] {
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
            cairo_surface_set_device_scale(surface, sx, sy);
            cairo_t* local = cairo_create(surface);
            setSourceDirect(local, style, Rect(0, 0, bounds.width(), bounds.height()), scheme);
            cairo_paint(local);
            cairo_destroy(local);
            return SurfaceCache::Entry{surface, Point{0, 0}};
        });
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(entry.surface);
        cairo_matrix_t place;
        cairo_matrix_init_translate(&place, -bounds.minX(), -bounds.minY());
        cairo_pattern_set_matrix(pattern, &place);
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_FAST);
        return pattern;
    }

    static void setSourceDirect(cairo_t* cr, const ShapeStyle& style, const Rect& bounds, ColorScheme scheme);

private:
    SurfaceCache surfaces_{96};
};

GradientCache& gradientCache() {
    static GradientCache cache;
    return cache;
}

void GradientCache::setSourceDirect(cairo_t* cr, const ShapeStyle& style, const Rect& bounds,
                                    ColorScheme scheme) {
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

void setSource(cairo_t* cr, const ShapeStyle& style, const Rect& bounds, ColorScheme scheme) {
    if (auto c = style.color()) {
        setColor(cr, c->resolve(scheme));
        return;
    }
    if (cairo_pattern_t* cached = gradientCache().pattern(cr, style, bounds, scheme)) {
        cairo_set_source(cr, cached);
        cairo_pattern_destroy(cached);
        return;
    }
    GradientCache::setSourceDirect(cr, style, bounds, scheme);
}

void appendPath(cairo_t* cr, const Path& path) {
    Point current;
    for (const auto& e : path.elements()) {
        // A point that is not a number would put the whole drawing context in error: leave it out.
        if (!std::isfinite(e.p1.x + e.p1.y + e.p2.x + e.p2.y + e.p3.x + e.p3.y)) {
            continue;
        }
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
// Both directions walk rows in memory order; a running sum per column serves the vertical pass.
void blurPlane(std::vector<std::uint8_t>& plane, int w, int h, double sigma) {
    if (sigma <= 0.3 || w <= 0 || h <= 0) {
        return;
    }
    const int r = std::max(1, static_cast<int>(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    const int window = 2 * r + 1;
    const std::uint32_t scale = (1u << 16) / static_cast<std::uint32_t>(window); // fixed-point 1/window
    std::vector<std::uint8_t> tmp(plane.size());
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(w));
    auto horizontal = [&](const std::uint8_t* src, std::uint8_t* dst) {
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* s = src + static_cast<std::size_t>(y) * w;
            std::uint8_t* d = dst + static_cast<std::size_t>(y) * w;
            std::uint32_t sum = 0;
            for (int i = 0; i <= r && i < w; ++i) {
                sum += s[i];
            }
            for (int x = 0; x < w; ++x) {
                d[x] = static_cast<std::uint8_t>((sum * scale) >> 16);
                if (x - r >= 0) {
                    sum -= s[x - r];
                }
                if (x + r + 1 < w) {
                    sum += s[x + r + 1];
                }
            }
        }
    };
    auto vertical = [&](const std::uint8_t* src, std::uint8_t* dst) {
        std::fill(sums.begin(), sums.end(), 0u);
        for (int y = 0; y <= r && y < h; ++y) {
            const std::uint8_t* row = src + static_cast<std::size_t>(y) * w;
            for (int x = 0; x < w; ++x) {
                sums[x] += row[x];
            }
        }
        for (int y = 0; y < h; ++y) {
            std::uint8_t* d = dst + static_cast<std::size_t>(y) * w;
            for (int x = 0; x < w; ++x) {
                d[x] = static_cast<std::uint8_t>((sums[x] * scale) >> 16);
            }
            if (y - r >= 0) {
                const std::uint8_t* out = src + static_cast<std::size_t>(y - r) * w;
                for (int x = 0; x < w; ++x) {
                    sums[x] -= out[x];
                }
            }
            if (y + r + 1 < h) {
                const std::uint8_t* in = src + static_cast<std::size_t>(y + r + 1) * w;
                for (int x = 0; x < w; ++x) {
                    sums[x] += in[x];
                }
            }
        }
    };
    for (int k = 0; k < 3; ++k) {
        horizontal(plane.data(), tmp.data());
        vertical(tmp.data(), plane.data());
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
    // A wide blur loses nothing when computed at half or quarter resolution and drawn back smoothly.
    const int f = sigma >= 12 ? 8 : sigma >= 6 ? 4 : sigma >= 3 ? 2 : 1;
    const int ow = (w + f - 1) / f, oh = (h + f - 1) / f;
    cairo_surface_t* out = nullptr;
    if (data && cairo_image_surface_get_format(image) == CAIRO_FORMAT_ARGB32) {
        const int channels = alphaOnly ? 1 : 4;
        out = cairo_image_surface_create(alphaOnly ? CAIRO_FORMAT_A8 : CAIRO_FORMAT_ARGB32, ow, oh);
        cairo_surface_flush(out);
        std::uint8_t* dst = cairo_image_surface_get_data(out);
        const int dstStride = cairo_image_surface_get_stride(out);
        std::vector<std::uint8_t> plane(static_cast<std::size_t>(ow) * oh);
        for (int c = 0; c < channels; ++c) {
            const int byte = alphaOnly ? 3 : c; // little-endian ARGB32: B G R A
            for (int y = 0; y < oh; ++y) {
                for (int x = 0; x < ow; ++x) {
                    int sum = 0, count = 0;
                    for (int j = y * f; j < std::min(h, y * f + f); ++j) {
                        for (int i = x * f; i < std::min(w, x * f + f); ++i) {
                            sum += data[j * stride + i * 4 + byte];
                            ++count;
                        }
                    }
                    plane[static_cast<std::size_t>(y) * ow + x] = static_cast<std::uint8_t>(sum / count);
                }
            }
            blurPlane(plane, ow, oh, sigma / f);
            for (int y = 0; y < oh; ++y) {
                for (int x = 0; x < ow; ++x) {
                    dst[y * dstStride + x * channels + (alphaOnly ? 0 : c)] =
                        plane[static_cast<std::size_t>(y) * ow + x];
                }
            }
        }
        if (!alphaOnly) {
            // Premultiplied colour must not exceed its alpha after separate blurs.
            for (int y = 0; y < oh; ++y) {
                for (int x = 0; x < ow; ++x) {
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
        cairo_surface_set_device_offset(out, dx / f, dy / f);
        cairo_surface_set_device_scale(out, sx / f, sy / f);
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

Rect unite(const Rect& a, const Rect& b) {
    if (a.isEmpty()) {
        return b;
    }
    if (b.isEmpty()) {
        return a;
    }
    const double x0 = std::min(a.minX(), b.minX()), y0 = std::min(a.minY(), b.minY());
    return Rect(x0, y0, std::max(a.maxX(), b.maxX()) - x0, std::max(a.maxY(), b.maxY()) - y0);
}

Rect transformed(const Rect& r, const cairo_matrix_t& m) {
    double xs[4] = {r.minX(), r.maxX(), r.minX(), r.maxX()}, ys[4] = {r.minY(), r.minY(), r.maxY(), r.maxY()};
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (int i = 0; i < 4; ++i) {
        cairo_matrix_transform_point(&m, &xs[i], &ys[i]);
        x0 = std::min(x0, xs[i]);
        y0 = std::min(y0, ys[i]);
        x1 = std::max(x1, xs[i]);
        y1 = std::max(y1, ys[i]);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

cairo_matrix_t effectMatrix(const RenderNode& n) {
    cairo_matrix_t m;
    cairo_matrix_init_identity(&m);
    auto anchorOf = [&](UnitPoint u) {
        return Point{n.frame.minX() + u.x * n.frame.width(), n.frame.minY() + u.y * n.frame.height()};
    };
    if (auto s = n.as<ScaleNode>()) {
        const Point a = anchorOf(s->anchor);
        cairo_matrix_translate(&m, a.x, a.y);
        cairo_matrix_scale(&m, s->scale, s->scale);
        cairo_matrix_translate(&m, -a.x, -a.y);
    } else if (auto r = n.as<RotationNode>()) {
        const Point a = anchorOf(r->anchor);
        cairo_matrix_translate(&m, a.x, a.y);
        cairo_matrix_rotate(&m, r->angle.radians);
        cairo_matrix_translate(&m, -a.x, -a.y);
    }
    return m;
}

// Where a subtree can leave ink: the frames, grown by shadows, blurs and transforms.
Rect inkBounds(const RenderNode& n) {
    if (n.inkBounds) {
        return *n.inkBounds;
    }
    Rect r;
    if (n.as<TextNode>() || n.as<SymbolNode>()) {
        r = n.frame.insetBy(-2, -2); // glyph ink may reach past the line box
    } else if (n.as<ShapeNode>()) {
        r = n.frame.insetBy(-n.as<ShapeNode>()->lineWidth, -n.as<ShapeNode>()->lineWidth);
    } else if (n.as<ImageNode>()) {
        r = n.frame;
    }
    for (const auto& c : n.children) {
        r = unite(r, inkBounds(*c));
    }
    if (auto sh = n.as<ShadowNode>()) {
        const double m = 1.5 * sh->radius + 1;
        r = unite(r, r.offsetBy(sh->x, sh->y).insetBy(-m, -m));
    } else if (auto b = n.as<BlurNode>()) {
        r = r.insetBy(-(1.5 * b->radius + 1), -(1.5 * b->radius + 1));
    } else if (n.as<ScaleNode>() || n.as<RotationNode>()) {
        r = transformed(r, effectMatrix(n));
    } else if (n.as<ClipNode>() || n.as<ScrollNode>()) {
        r = r.intersection(n.frame);
    }
    n.inkBounds = r;
    return r;
}

const TextLayout& symbolGlyph(const std::string& glyph, double side) {
    static std::map<std::pair<std::string, double>, std::shared_ptr<TextLayout>> cache;
    auto& slot = cache[{glyph, side}];
    if (!slot) {
        slot = TextEngine::shared().glyphs(glyph, SymbolRegistry::fontFamily, side);
    }
    return *slot;
}

// Blurred silhouettes of plain shapes, kept between frames: rows of identical lamps and glows
// share one, and a redraw of an unchanged view blurs nothing.
class ShadowCache {
public:
    // A mask pattern of `path` (filled, or stroked at lineWidth) blurred by sigma, placed in user space.
    cairo_pattern_t* pattern(const Path& path, Point origin, bool stroke, double lineWidth, double sigma,
                             double scale) {
        std::string key;
        auto put = [&key](double v) { SurfaceCache::put(key, v); };
        double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        for (const auto& e : path.elements()) {
            put(double(e.kind));
            for (const Point* p : {&e.p1, &e.p2, &e.p3}) {
                const double x = p->x - origin.x, y = p->y - origin.y;
                put(x);
                put(y);
                if (std::isfinite(x + y) && (p == &e.p1 || e.kind == Path::Element::Kind::quad ||
                                             e.kind == Path::Element::Kind::cubic)) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
            }
        }
        if (!(x1 >= x0 && y1 >= y0)) {
            return nullptr;
        }
        for (double v : {double(stroke), lineWidth, sigma, scale}) {
            put(v);
        }
        const auto& entry = surfaces_.get(std::move(key), [&] {
            const double margin = 3 * sigma + lineWidth + 1;
            const Point corner{x0 - margin, y0 - margin};
            const int w = static_cast<int>(std::ceil((x1 - x0 + 2 * margin) * scale));
            const int h = static_cast<int>(std::ceil((y1 - y0 + 2 * margin) * scale));
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
            cairo_t* cr = cairo_create(surface);
            cairo_scale(cr, scale, scale);
            cairo_translate(cr, -corner.x - origin.x, -corner.y - origin.y);
            appendPath(cr, path);
            if (stroke) {
                cairo_set_line_width(cr, lineWidth);
                cairo_stroke(cr);
            } else {
                cairo_fill(cr);
            }
            cairo_destroy(cr);
            cairo_surface_flush(surface);
            unsigned char* data = cairo_image_surface_get_data(surface);
            const int stride = cairo_image_surface_get_stride(surface);
            std::vector<std::uint8_t> plane(static_cast<std::size_t>(w) * h);
            for (int y = 0; y < h; ++y) {
                std::copy(data + y * stride, data + y * stride + w, plane.begin() + static_cast<long>(y) * w);
            }
            blurPlane(plane, w, h, sigma * scale);
            for (int y = 0; y < h; ++y) {
                std::copy(plane.begin() + static_cast<long>(y) * w,
                          plane.begin() + static_cast<long>(y + 1) * w, data + y * stride);
            }
            cairo_surface_mark_dirty(surface);
            cairo_surface_set_device_scale(surface, scale, scale);
            return SurfaceCache::Entry{surface, corner};
        });
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(entry.surface);
        cairo_matrix_t m;
        cairo_matrix_init_translate(&m, -(origin.x + entry.corner.x), -(origin.y + entry.corner.y));
        cairo_pattern_set_matrix(pattern, &m);
        return pattern;
    }

private:
    SurfaceCache surfaces_{128};
};

ShadowCache& shadowCache() {
    static ShadowCache cache;
    return cache;
}

// The one shape a subtree draws when it draws nothing else (only frames and padding around it).
const RenderNode* soleShape(const RenderNode& n) {
    const RenderNode* cur = &n;
    while (true) {
        if (cur->as<ShapeNode>()) {
            return cur;
        }
        const bool wrapper =
            cur->children.size() == 1 &&
            (cur->as<FixedFrameNode>() || cur->as<FlexFrameNode>() || cur->as<PaddingNode>() ||
             cur->as<FixedSizeNode>() || cur->as<HelpNode>() || cur->as<AccessibilityNode>() ||
             cur->as<HoverNode>() || cur->as<ContentShapeNode>() || cur->as<HitTestingNode>() ||
             cur->as<PriorityNode>());
        if (!wrapper) {
            return nullptr;
        }
        cur = cur->children[0].get();
    }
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
                } else if constexpr (std::is_same_v<K, ImageNode>) {
                    drawImage(n, *k.picture);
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
                    drawContentInGroup(n);
                    cairo_pop_group_to_source(cr_);
                    cairo_paint_with_alpha(cr_, k.alpha);
                    cairo_restore(cr_);
                } else if constexpr (std::is_same_v<K, FloatingNode>) {
                    draw(n.content()); // the layer is drawn above everything, after the tree
                } else if constexpr (std::is_same_v<K, ShadowNode>) {
                    drawShadow(n, k);
                } else if constexpr (std::is_same_v<K, BlurNode>) {
                    drawBlur(n, k.radius);
                } else if constexpr (std::is_same_v<K, ScrollNode>) {
                    cairo_save(cr_);
                    cairo_new_path(cr_);
                    cairo_rectangle(cr_, n.frame.minX(), n.frame.minY(), n.frame.width(), n.frame.height());
                    cairo_clip(cr_);
                    draw(n.content());
                    cairo_restore(cr_);
                } else if constexpr (std::is_same_v<K, ClipNode>) {
                    // Drawn whole into a group and filled through the shape once: cheaper than
                    // clipping every draw inside to a curved outline.
                    drawContentInGroup(n);
                    cairo_pop_group_to_source(cr_);
                    cairo_new_path(cr_);
                    appendPath(cr_, k.shape.path(n.frame));
                    cairo_fill(cr_);
                    cairo_restore(cr_);
                } else if constexpr (std::is_same_v<K, MaskNode>) {
                    if (maskByOutline(n)) {
                        return;
                    }
                    drawContentInGroup(n);
                    cairo_pattern_t* content = cairo_pop_group(cr_);
                    cairo_push_group(cr_);
                    draw(*n.children[1]);
                    cairo_pattern_t* mask = cairo_pop_group(cr_);
                    cairo_set_source(cr_, content);
                    cairo_mask(cr_, mask);
                    cairo_pattern_destroy(content);
                    cairo_pattern_destroy(mask);
                    cairo_restore(cr_);
                } else if constexpr (std::is_same_v<K, ScaleNode> || std::is_same_v<K, RotationNode>) {
                    if constexpr (std::is_same_v<K, ScaleNode>) {
                        if (std::abs(k.scale) < 1e-6) {
                            return;
                        }
                    }
                    const cairo_matrix_t m = effectMatrix(n);
                    cairo_save(cr_);
                    cairo_transform(cr_, &m);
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

    // The picture stretched over the node's frame; the edge pixels are padded outward so a scaled
    // picture keeps hard edges instead of fading into its surroundings.
    void drawImage(const RenderNode& n, const media::Picture& picture) {
        const media::SurfacePtr surface = picture.surface();
        if (!surface || n.frame.width() <= 0 || n.frame.height() <= 0) {
            return;
        }
        cairo_save(cr_);
        cairo_new_path(cr_);
        cairo_rectangle(cr_, n.frame.minX(), n.frame.minY(), n.frame.width(), n.frame.height());
        cairo_clip(cr_);
        cairo_translate(cr_, n.frame.minX(), n.frame.minY());
        cairo_scale(cr_, n.frame.width() / picture.width(), n.frame.height() / picture.height());
        cairo_set_source_surface(cr_, surface.get(), 0, 0);
        cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_GOOD);
        cairo_paint(cr_);
        cairo_restore(cr_);
    }

    void drawSymbol(const RenderNode& n, const std::string& name) {
        const double side = n.frame.width();
        if (side < 0.5) {
            return;
        }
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

    // A mask that is one shape filled with a plain colour: the content is filled through its
    // outline at the colour's alpha, one group instead of two.
    bool maskByOutline(const RenderNode& n) {
        const RenderNode& m = *n.children[1];
        const auto* shape = m.as<ShapeNode>();
        if (!shape || shape->mode != ShapeNode::Mode::fill || (shape->style && !shape->style->color())) {
            return false;
        }
        const double alpha = shape->style ? shape->style->color()->resolve(m.env->colorScheme).alpha : 1;
        drawContentInGroup(n);
        cairo_pattern_t* content = cairo_pop_group(cr_);
        cairo_new_path(cr_);
        appendPath(cr_, shape->shape.path(m.frame));
        cairo_clip(cr_);
        cairo_set_source(cr_, content);
        cairo_paint_with_alpha(cr_, alpha);
        cairo_pattern_destroy(content);
        cairo_restore(cr_);
        return true;
    }

    // Saves the state, clips to the content's ink and draws the content into a new group; the caller
    // pops the group and restores.
    void drawContentInGroup(const RenderNode& n) {
        cairo_save(cr_);
        clipToInk(n);
        cairo_push_group(cr_);
        draw(n.content());
    }

    // Limits the next group to where the subtree can leave ink, so groups and blurs touch few pixels.
    void clipToInk(const RenderNode& n) {
        const Rect r = inkBounds(n).insetBy(-1, -1);
        // Whole device pixels keep the clip a plain region, which composites fastest.
        double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
        cairo_user_to_device(cr_, &x0, &y0);
        cairo_user_to_device(cr_, &x1, &y1);
        double ax = std::floor(std::min(x0, x1)), ay = std::floor(std::min(y0, y1));
        double bx = std::ceil(std::max(x0, x1)), by = std::ceil(std::max(y0, y1));
        cairo_device_to_user(cr_, &ax, &ay);
        cairo_device_to_user(cr_, &bx, &by);
        cairo_new_path(cr_);
        cairo_rectangle(cr_, ax, ay, bx - ax, by - ay);
        cairo_clip(cr_);
    }

    void drawShadow(const RenderNode& n, const ShadowNode& k) {
        const double sigma = k.radius / 2;
        const RGBA color = k.color.resolve(n.env->colorScheme);
        if (color.alpha <= 0) {
            draw(n.content());
            return;
        }
        if (drawShapeShadow(n, k, color)) {
            return;
        }
        drawContentInGroup(n);
        cairo_pattern_t* content = cairo_pop_group(cr_);
        {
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

    // A plain shape in one colour casts the blurred silhouette of its own outline, from the cache.
    bool drawShapeShadow(const RenderNode& n, const ShadowNode& k, RGBA color) {
        const RenderNode* s = soleShape(n.content());
        if (!s) {
            return false;
        }
        const auto* shape = s->as<ShapeNode>();
        const ShapeStyle& style = shape->style ? *shape->style : s->env->foreground;
        cairo_matrix_t ctm;
        cairo_get_matrix(cr_, &ctm);
        if (!style.color() || ctm.xx != 1 || ctm.yy != 1 || ctm.xy != 0 || ctm.yx != 0) {
            return false;
        }
        const bool border = shape->mode == ShapeNode::Mode::strokeBorder;
        const Path path =
            border ? shape->shape.inset(shape->lineWidth / 2).path(s->frame) : shape->shape.path(s->frame);
        double scale = 1, unused = 1;
        cairo_surface_get_device_scale(cairo_get_target(cr_), &scale, &unused);
        cairo_pattern_t* mask =
            shadowCache().pattern(path, s->frame.origin, shape->mode != ShapeNode::Mode::fill,
                                  shape->lineWidth, k.radius / 2, scale);
        if (!mask) {
            return false;
        }
        cairo_matrix_t m;
        cairo_pattern_get_matrix(mask, &m);
        cairo_matrix_translate(&m, -k.x, -k.y);
        cairo_pattern_set_matrix(mask, &m);
        color.alpha *= style.color()->resolve(s->env->colorScheme).alpha;
        setColor(cr_, color);
        cairo_mask(cr_, mask);
        cairo_pattern_destroy(mask);
        draw(n.content());
        return true;
    }

    void drawBlur(const RenderNode& n, double radius) {
        const double sigma = radius / 2;
        drawContentInGroup(n);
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

void collectFloating(const RenderNode& n, std::vector<const RenderNode*>& out) {
    if (n.as<FloatingNode>()) {
        collectFloating(n.content(), out);
        out.push_back(n.children[1].get());
        collectFloating(*n.children[1], out);
        return;
    }
    for (const auto& c : n.children) {
        collectFloating(*c, out);
    }
}

void renderContent(cairo_t* cr, const RenderNode& root) {
    Painter painter(cr);
    painter.draw(root);
}

void renderTree(cairo_t* cr, const RenderNode& root) {
    Painter painter(cr);
    painter.draw(root);
    std::vector<const RenderNode*> layers;
    collectFloating(root, layers);
    for (const RenderNode* layer : layers) {
        painter.draw(*layer);
    }
}

} // namespace platform::ui
