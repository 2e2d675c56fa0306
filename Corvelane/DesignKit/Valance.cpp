/*
 * Draws the pelmet as one `Swags` outline used twice: filled with a deep-to-mid velvet gradient,
 * and stroked in `lightFill` half a point higher. The swag count comes from the width the view is
 * given.
 */
#include "Corvelane/DesignKit/Valance.hpp"

#include "Corvelane/DesignKit/CurtainGeometry.hpp"
#include "Corvelane/DesignKit/Theme.hpp"

namespace corvelane {

using namespace platform::ui;

Path Swags::path(const Rect& rect) const {
    const double minX = rect.minX(), maxX = rect.maxX(), minY = rect.minY();
    // Heights are measured from the shape's own top: the rectangle may sit anywhere in the window.
    const double endY = minY + 0.55 * rect.height();
    const double controlY = minY + 1.35 * rect.height();
    Path p;
    p.move({minX, minY});
    p.line({minX, endY});
    // Each swag ends at the next boundary on `endY` with its control at 1.35 of the height, so its
    // middle reaches 0.25·0.55 + 0.5·1.35 + 0.25·0.55 = 0.95 of the height. With `count` 0 or
    // less, the line runs straight from (minX, endY) to the top-right corner.
    if (count > 0) {
        const double s = rect.width() / count;
        for (int i = 0; i < count; ++i) {
            p.quadCurve({minX + (i + 1) * s, endY}, {minX + i * s + s / 2, controlY});
        }
    }
    p.line({maxX, minY});
    p.close();
    return p;
}

Swags::operator Shape() const {
    return Shape([shape = *this](const Rect& rect) { return shape.path(rect); });
}

Valance::operator View() const {
    return GeometryReader([](Size size) {
               const Swags swags{curtain::swagCount(size.width)};
               return ZStack(Alignment::top,
                             {
                                 ShapeView(swags).fill(
                                     LinearGradient{Gradient::colors({Theme::velvetDeep, Theme::velvetMid}),
                                                    UnitPoint::top, UnitPoint::bottom}),
                                 ShapeView(swags).stroke(Theme::lightFill.opacity(0.55), 1).offset(0, -0.5),
                             })
                   .frame(size.width, size.height);
           })
        .accessibilityHidden(true);
}

} // namespace corvelane
