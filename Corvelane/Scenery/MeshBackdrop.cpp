#include "Corvelane/Scenery/MeshBackdrop.hpp"

#include "Corvelane/Scenery/BackdropPalette.hpp"

#include <algorithm>

namespace corvelane {

using namespace platform::ui;

namespace {

View glow(const Color& color, UnitPoint center, double radius) {
    return View(RadialGradient{Gradient::colors({color, color.opacity(0)}), center, 0, radius});
}

} // namespace

View MeshBackdrop(std::vector<Color> colors) {
    // Callers pass four or more; a shorter list is padded rather than read past its end.
    return GeometryReader([colors = paddedPalette(std::move(colors))](Size size) {
        const double d = 0.95 * std::max(size.width, size.height);
        return ZStack({View(colors[0]), glow(colors[1], UnitPoint::topTrailing, d),
                       glow(colors[2], UnitPoint{0.15, 1.05}, 0.9 * d),
                       glow(colors[3], UnitPoint::topLeading, 0.7 * d)})
            .frame(size.width, size.height);
    });
}

} // namespace corvelane
