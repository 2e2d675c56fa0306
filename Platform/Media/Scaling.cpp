/*
 * Geometry and resampling helpers: placing content in bounds with its aspect ratio kept, finding
 * the shrink factor for a longest-side limit, and resampling with Cairo, which fittingMaxSide
 * combines with that factor.
 */
#include "Platform/Media/Scaling.hpp"

#include <algorithm>
#include <cmath>

namespace platform::media {

namespace {

// Example: 400 × 200 content at scale 0.5 in bounds centred on (100, 50) gives a 200 × 100
// rectangle at (0, 0).
base::Rect centred(base::Size content, const base::Rect& bounds, double scale) {
    const double w = content.width * scale;
    const double h = content.height * scale;
    return {bounds.midX() - w / 2, bounds.midY() - h / 2, w, h};
}

bool isEmpty(base::Size size) {
    // Written with negations so that NaN sides count as empty too.
    return !(size.width > 0) || !(size.height > 0);
}

} // namespace

base::Rect aspectFit(base::Size content, const base::Rect& bounds) {
    if (isEmpty(content)) {
        return {bounds.center(), base::Size{}};
    }
    // Fit takes the smaller ratio: 400 × 200 into 100 × 100 gives min(0.25, 0.5) = 0.25, a 100 ×
    // 50 rectangle.
    return centred(content, bounds,
                   std::min(bounds.width() / content.width, bounds.height() / content.height));
}

base::Rect aspectFill(base::Size content, const base::Rect& bounds) {
    if (isEmpty(content)) {
        return {bounds.center(), base::Size{}};
    }
    // Fill takes the larger ratio: the same case gives 0.5, a 200 × 100 rectangle overflowing the
    // bounds at left and right.
    return centred(content, bounds,
                   std::max(bounds.width() / content.width, bounds.height() / content.height));
}

double maxSideScale(base::Size size, double maxSide) {
    const double longer = std::max(size.width, size.height);
    if (isEmpty(size) || !(maxSide > 0)) {
        return 1;
    }
    // Example: 4000 × 3000 with maxSide 1000 gives 0.25; 800 × 600 gives 1.
    return std::min(1.0, maxSide / longer);
}

Picture scaled(const Picture& picture, int width, int height) {
    const auto source = picture.surface();
    if (!source || width < 1 || height < 1) {
        return {};
    }
    return Picture::drawn(width, height, [&](cairo_t* cr) {
        // Drawing happens in source coordinates; the scale maps the picture's rectangle onto the
        // whole target.
        cairo_scale(cr, double(width) / picture.width(), double(height) / picture.height());
        cairo_set_source_surface(cr, source.get(), 0, 0);
        cairo_pattern_t* pattern = cairo_get_source(cr);
        // Pad repeats the edge pixels so the filter does not blend in transparency at the borders.
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
        // SOURCE writes the filtered pixels, alpha included, instead of blending them over the
        // transparent start.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_rectangle(cr, 0, 0, picture.width(), picture.height());
        cairo_fill(cr);
    });
}

Picture fittingMaxSide(const Picture& picture, double maxSide) {
    const double s = maxSideScale({double(picture.width()), double(picture.height())}, maxSide);
    if (s >= 1) {
        return picture;
    }
    // Example: 1000 × 2 shrunk by 0.1 gives 100 × 0.2, which rounds to 0 and is lifted to 1.
    const int width = std::max(1, int(std::lround(picture.width() * s)));
    const int height = std::max(1, int(std::lround(picture.height() * s)));
    return scaled(picture, width, height);
}

} // namespace platform::media
