/*
 * Draws one curtain panel: a horizontal fold gradient with a vertical shading overlay, masked to
 * the `TieBack` outline and shadowed towards its free edge. `gather` shapes the mask, and the fold
 * count follows the panel's width.
 */
#include "Corvelane/DesignKit/Velvet.hpp"

#include "Corvelane/DesignKit/CurtainGeometry.hpp"
#include "Corvelane/DesignKit/Theme.hpp"

namespace corvelane {

using namespace platform::ui;

Path TieBack::path(const Rect& rect) const {
    const double minX = rect.minX(), maxX = rect.maxX(), minY = rect.minY(), maxY = rect.maxY();
    // `pull` is how far the free edge moves inward: a 100-point-wide panel at gather 1 pulls 50
    // points. At gather 0 every point stays on the edge, and the outline is the rectangle.
    const double pull = 0.5 * rect.width() * gather;
    // Heights are measured from the shape's own top: the rectangle may sit anywhere in the window.
    const double tie = minY + 0.62 * rect.height();
    // For a 100-point-high rectangle at y 0, the waist is at 62, the shoulder control at 34.1 and
    // the flare control at 81.
    const double shoulderY = minY + 0.55 * (tie - minY);
    const double flareY = tie + 0.5 * (maxY - tie);
    // The free edge is maxX for the left-hand panel, minX (mirrored) for the right-hand one.
    const double edge = trailingEdge ? maxX : minX;
    const double fixed = trailingEdge ? minX : maxX;
    const double inward = trailingEdge ? -1 : 1;
    Path p;
    p.move({fixed, minY});
    p.line({edge, minY});
    p.quadCurve({edge + inward * pull, tie}, {edge, shoulderY});
    p.quadCurve({edge + inward * 0.3 * pull, maxY}, {edge + inward * 1.1 * pull, flareY});
    p.line({fixed, maxY});
    p.close();
    return p;
}

TieBack::operator Shape() const {
    return Shape([shape = *this](const Rect& rect) { return shape.path(rect); });
}

std::vector<GradientStop> Velvet::foldStops(int folds) {
    std::vector<GradientStop> stops;
    if (folds > 0) {
        const double f = 1.0 / folds;
        for (int i = 0; i < folds; ++i) {
            // Each fold spans `f` and gets stops at 0, 0.35, 0.55 and 0.75 of it, so the stops
            // rise in order. With 2 folds they fall at 0, 0.175, 0.275, 0.375, 0.5, 0.675, 0.775
            // and 0.875, then the closing deep stop at 1. With no folds only that deep stop is
            // left.
            const double b = static_cast<double>(i) / folds;
            stops.push_back({Theme::velvetDeep, b});
            stops.push_back({Theme::velvetMid, b + 0.35 * f});
            stops.push_back({Theme::velvetHi, b + 0.55 * f});
            stops.push_back({Theme::velvetMid, b + 0.75 * f});
        }
    }
    stops.push_back({Theme::velvetDeep, 1.0});
    return stops;
}

Velvet::operator View() const {
    return GeometryReader([panel = *this](Size size) {
               const int folds = curtain::foldCount(size.width);
               const LinearGradient shading{Gradient::colors({Color::black.opacity(0.45), Color::clear,
                                                              Color::clear, Color::black.opacity(0.35)}),
                                            UnitPoint::top, UnitPoint::bottom};
               return Rectangle()
                   .fill(LinearGradient{Gradient{foldStops(folds)}, UnitPoint::leading, UnitPoint::trailing})
                   .overlay(View(shading))
                   .mask(ShapeView(TieBack{panel.gather, panel.trailingEdge}).fill(Color::black))
                   .shadow(Color::black.opacity(0.5), 4, panel.trailingEdge ? 2 : -2, 0)
                   .frame(size.width, size.height);
           })
        .accessibilityHidden(true);
}

} // namespace corvelane
