/*
 * Makes a ShapeStyle the source of a cairo context: plain colours are set directly, and gradients
 * are either drawn as fresh cairo patterns or rendered once into pixel surfaces kept in a
 * SurfaceCache. setSource builds the cache key from the gradient's kind, geometry, resolved stop
 * colours, size and device scale; on a miss, renderRadial or renderGradient paints the surface,
 * which is then placed over the bounds by a translation. Single-axis linear gradients are painted
 * as a one-pixel strip and copied across. Radial ones read a fine colour ramp by each pixel's
 * distance, with those per-pixel places kept in places_ while the geometry stays. addStops and
 * setGradient serve as the uncached path and also paint the strips.
 */
#include "Platform/UI/GradientCache.hpp"

#include "Platform/UI/CairoDrawing.hpp"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace platform::ui {

namespace {

// Stops come from resolveStops for the given scheme, so fully clear stops arrive already split and
// recoloured. Each channel and alpha is clamped into 0…1, the range cairo takes; locations pass
// through as given.
void addStops(cairo_pattern_t* pattern, const Gradient& g, ColorScheme scheme) {
    auto unit = [](double v) { return std::clamp(v, 0.0, 1.0); };
    for (const auto& s : resolveStops(g, scheme)) {
        cairo_pattern_add_color_stop_rgba(pattern, s.location, unit(s.color.red), unit(s.color.green),
                                          unit(s.color.blue), unit(s.color.alpha));
    }
}

// A gradient style's pattern drawn over `bounds`.
void setGradient(cairo_t* cr, const ShapeStyle& style, const Rect& bounds, ColorScheme scheme) {
    // Maps a UnitPoint into user space over the bounds, e.g. bounds (10, 20, 100, 50) and u =
    // (0.5, 1) give (60, 70).
    auto at = [&](UnitPoint u) {
        return Point{bounds.minX() + u.x * bounds.width(), bounds.minY() + u.y * bounds.height()};
    };
    cairo_pattern_t* pattern;
    // Only gradient styles reach here (setSource returns early for a colour), so anything that is
    // not linear is handled as radial.
    if (auto l = style.linear()) {
        const Point a = at(l->startPoint), b = at(l->endPoint);
        pattern = cairo_pattern_create_linear(a.x, a.y, b.x, b.y);
        addStops(pattern, l->gradient, scheme);
    } else {
        auto r = style.radial();
        const Point c = at(r->center);
        // Both circles share the centre, which makes the pattern a plain ring; negative radii are
        // raised to 0.
        pattern = cairo_pattern_create_radial(c.x, c.y, std::max(r->startRadius, 0.0), c.x, c.y,
                                              std::max(r->endRadius, 0.0));
        addStops(pattern, r->gradient, scheme);
    }
    // cairo_set_source takes its own reference, so dropping ours right after leaves the pattern
    // alive on `cr`.
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
}

// The gradient laid out over a `w` × `h` pixel surface. One along a single axis is the same in every
// row (or column): its colours are worked out once, along that axis, and copied across.
cairo_surface_t* renderGradient(const ShapeStyle& style, Size size, int w, int h, double scale,
                                ColorScheme scheme) {
    // acrossX holds when start and end share a y, so colour changes only along x and every row is
    // the same; a gradient whose two points coincide also counts as acrossX. acrossY is the
    // matching case with equal x.
    const auto l = style.linear();
    const bool acrossX = l && l->startPoint.y == l->endPoint.y;
    const bool acrossY = l && !acrossX && l->startPoint.x == l->endPoint.x;
    auto paint = [&](int width, int height) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        // The gradient is laid out in points over `size`; the device scale maps that onto the w ×
        // h pixels, e.g. 100 pt at scale 2 fills 200 pixels.
        cairo_surface_set_device_scale(surface, scale, scale);
        cairo_t* local = cairo_create(surface);
        // The surface has its own origin; setSource later translates it to the real bounds.
        setGradient(local, style, Rect(0, 0, size.width, size.height), scheme);
        cairo_paint(local);
        cairo_destroy(local);
        // Flushed so the pixels can be read straight from the image data below.
        cairo_surface_flush(surface);
        return surface;
    };
    if (!acrossX && !acrossY) {
        return paint(w, h);
    }
    // The strip is w × 1 for a gradient across x, 1 × h for one down y, so only one line of pixels
    // is shaded.
    cairo_surface_t* strip = paint(acrossX ? w : 1, acrossX ? 1 : h);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_set_device_scale(surface, scale, scale);
    const unsigned char* from = cairo_image_surface_get_data(strip);
    const int fromStride = cairo_image_surface_get_stride(strip);
    unsigned char* to = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
        // Rows are addressed through the stride, which can be wider than w × 4 bytes.
        auto* row = reinterpret_cast<std::uint32_t*>(to + std::ptrdiff_t(y) * stride);
        if (acrossX) {
            // Across x: every row is a copy of the strip's single row.
            std::memcpy(row, from, std::size_t(w) * 4);
        } else {
            std::uint32_t pixel;
            // Down y: row y takes the strip's pixel at that row, read by memcpy, then fills the
            // whole row.
            std::memcpy(&pixel, from + std::ptrdiff_t(y) * fromStride, 4);
            std::fill(row, row + w, pixel);
        }
    }
    // Marks the surface dirty after writing through its data pointer, so cairo does not keep stale
    // copies.
    cairo_surface_mark_dirty(surface);
    cairo_surface_destroy(strip);
    return surface;
}

} // namespace

cairo_surface_t* GradientCache::renderRadial(const RadialGradient& r, Size size, int w, int h, double scale,
                                             ColorScheme scheme) {
    // Radii are turned into pixels; negative ones count as 0.
    const double r0 = std::max(r.startRadius, 0.0) * scale, r1 = std::max(r.endRadius, 0.0) * scale;
    // Returns null when the end radius does not exceed the start (or either is NaN); setSource
    // then falls back to renderGradient.
    if (!(r1 > r0)) {
        return nullptr;
    }
    // The ramp holds four samples per pixel of ring, at least 256 and at most 65536 so every index
    // fits a uint16 (the largest is n − 1 = 65535). E.g. a ring from 0 to 50 pixels gives 200,
    // raised to 256.
    const int n = std::clamp(static_cast<int>(std::ceil(r1 - r0)) * 4, 256, 1 << 16);
    const double cx = r.center.x * size.width * scale, cy = r.center.y * size.height * scale;
    std::string key;
    // The key holds geometry only, not colours, so a gradient whose colours change from frame to
    // frame keeps its index.
    for (double v : {cx, cy, r0, r1, double(w), double(h)}) {
        SurfaceCache::put(key, v);
    }
    // The index is recomputed only when the geometry differs from the last radial gradient drawn.
    if (key != places_.key) {
        places_.key = std::move(key);
        places_.index.resize(std::size_t(w) * std::size_t(h));
        const double perPixel = n / (r1 - r0);
        for (int y = 0; y < h; ++y) {
            const double dy = y + 0.5 - cy;
            for (int x = 0; x < w; ++x) {
                const double dx = x + 0.5 - cx;
                // Distances are taken from pixel centres (+0.5). Inside the start circle they
                // clamp to 0 and beyond the end circle to n − 1, so those areas take the end
                // colours. E.g. r0 = 10, r1 = 20, n = 256 give 25.6 samples per pixel, and a pixel
                // 15 from the centre lands at 128.
                const double at = (std::sqrt(dx * dx + dy * dy) - r0) * perPixel;
                places_.index[std::size_t(y) * w + x] =
                    static_cast<std::uint16_t>(std::clamp(at, 0.0, double(n - 1)));
            }
        }
    }

    // The ramp is an n × 1 linear gradient with the same resolved stops and no device scale, so
    // one sample per ramp pixel.
    cairo_surface_t* ramp = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, n, 1);
    cairo_t* local = cairo_create(ramp);
    cairo_pattern_t* along = cairo_pattern_create_linear(0, 0, n, 0);
    addStops(along, r.gradient, scheme);
    cairo_set_source(local, along);
    cairo_pattern_destroy(along);
    cairo_paint(local);
    cairo_destroy(local);
    cairo_surface_flush(ramp);
    // The ramp has a single row, so its data can be read as one array of n pixels.
    const auto* colors = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(ramp));

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_set_device_scale(surface, scale, scale);
    unsigned char* to = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(to + std::ptrdiff_t(y) * stride);
        const std::uint16_t* places = places_.index.data() + std::size_t(y) * w;
        for (int x = 0; x < w; ++x) {
            // Each pixel copies the ramp colour at its place along the radius.
            row[x] = colors[places[x]];
        }
    }
    cairo_surface_mark_dirty(surface);
    cairo_surface_destroy(ramp);
    return surface;
}

void GradientCache::setSource(cairo_t* cr, const ShapeStyle& style, const Rect& bounds, ColorScheme scheme) {
    if (auto c = style.color()) {
        setColor(cr, c->resolve(scheme));
        return;
    }
    const double scale = deviceScale(cr);
    const int w = static_cast<int>(std::ceil(bounds.width() * scale)),
              h = static_cast<int>(std::ceil(bounds.height() * scale));
    // Falls back to a plain cairo pattern when the context is scaled or rotated (a cached pixel
    // surface would be resampled), when the bounds are empty, or when the surface would exceed 4e6
    // pixels (2000 × 2000 passes, 2001 × 2000 does not).
    if (!isTranslationOnly(cr) || bounds.isEmpty() || w <= 0 || h <= 0 || double(w) * h > 4e6) {
        setGradient(cr, style, bounds, scheme);
        return;
    }
    // The leading 0 or 1 marks linear or radial, so two kinds with the same numbers never share a
    // key.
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
    // Resolved colours go into the key, so one gradient in two colour schemes shares a surface
    // only if it resolves to the same colours.
    for (const auto& stop : resolveStops(*g, scheme)) {
        for (double v :
             {stop.location, stop.color.red, stop.color.green, stop.color.blue, stop.color.alpha}) {
            put(v);
        }
    }
    // The bounds' origin is left out of the key: the same gradient drawn elsewhere reuses the
    // surface, moved by the pattern matrix below.
    for (double v : {bounds.width(), bounds.height(), scale}) {
        put(v);
    }
    // The builder runs only on a miss. A radial gradient with no ring to shade gets null from
    // renderRadial and is painted by renderGradient instead.
    const auto& entry = surfaces_.get(std::move(key), [&] {
        cairo_surface_t* surface =
            style.radial() ? renderRadial(*style.radial(), bounds.size, w, h, scale, scheme) : nullptr;
        return SurfaceCache::Entry{
            surface ? surface : renderGradient(style, bounds.size, w, h, scale, scheme), Point{0, 0}};
    });
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(entry.surface);
    cairo_matrix_t place;
    // The pattern matrix maps user space to pattern space; translating by minus the origin puts
    // the surface's top-left at the bounds' top-left.
    cairo_matrix_init_translate(&place, -bounds.minX(), -bounds.minY());
    cairo_pattern_set_matrix(pattern, &place);
    // Nearest sampling, since the surface is already rendered at device resolution.
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_FAST);
    alignToPixels(cr, pattern);
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
}

} // namespace platform::ui
