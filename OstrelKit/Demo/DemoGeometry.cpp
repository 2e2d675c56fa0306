/*
 * Pure helpers that turn a recording region into an output scale, an even pixel size and
 * window-server coordinates, plus the curve the cursor glide eases along.
 */
#include "OstrelKit/Demo/DemoGeometry.hpp"

#include <algorithm>
#include <cmath>

namespace ostrel::demogeometry {

using base::Rect;

Rect integral(const Rect& rect) {
    const double x = std::floor(rect.minX());
    const double y = std::floor(rect.minY());
    // Floors the low edges and ceils the high ones: (0.4, 1.6, 2, 1) becomes (0, 1, 3, 2).
    return Rect(x, y, std::ceil(rect.maxX()) - x, std::ceil(rect.maxY()) - y);
}

double outputScale(const std::vector<DemoScreen>& screens, const Rect& region) {
    const auto screen = std::find_if(screens.begin(), screens.end(),
                                     [&](const DemoScreen& s) { return s.frame.intersects(region); });
    const double screenScale = screen == screens.end() ? 2.0 : screen->backingScale;
    // A region 3000 points wide on a 2x screen gets min(2, 2560/3000) ≈ 0.853; the max with 1
    // avoids dividing by zero.
    return std::min(screenScale, 2560 / std::max(region.width(), 1.0));
}

PixelSize pixelSize(double scale, const Rect& integralRegion) {
    const auto even = [scale](double points) {
        // Far beyond any movie the writer takes, but still a whole number it can refuse.
        return 2 * int(std::clamp(std::round(scale * points / 2), 0.0, 1.0e9));
    };
    return {even(integralRegion.width()), even(integralRegion.height())};
}

Rect captureRect(const Rect& region, const std::vector<DemoScreen>& screens) {
    // Flips y about the first screen's height; without any screens, the region's own top is used.
    const double screenHeight = screens.empty() ? region.maxY() : screens.front().frame.height();
    return Rect(region.minX(), screenHeight - region.maxY(), region.width(), region.height());
}

double easeInOut(double p) {
    return p < 0.5 ? 4 * p * p * p : 1 - std::pow(2 - 2 * p, 3) / 2;
}

} // namespace ostrel::demogeometry
