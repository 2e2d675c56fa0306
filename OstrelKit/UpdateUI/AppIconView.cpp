/*
 * Draws the generic application icon from vector shapes scaled by one `size` value, and
 * AppIconView frames it as a square with a shadow and hides it from accessibility. Every
 * dimension, from the corner radius to the stroke widths and the padding, is a fraction of `size`,
 * so the icon keeps its proportions at any scale.
 */
#include "OstrelKit/UpdateUI/AppIconView.hpp"

#include "Platform/UI/Gradient.hpp"

namespace ostrel {

using namespace platform::ui;

namespace {

// The generic application icon: a light rounded tile ruled like drafting paper with a capital A
// drawn in strokes.
View genericIcon(double size) {
    const double corner = size * 0.2237;
    const View tile = RoundedRectangle(corner).fill(LinearGradient{
        Gradient::colors({Color::hex(0xFDFDFD), Color::hex(0xD9DDE3)}), UnitPoint::top, UnitPoint::bottom});
    // Seven vertical and seven horizontal lines sit at each eighth of the rectangle; the outer
    // edges are left to the tile's border.
    const View grid = PathShape([](const Rect& r) {
                          Path p;
                          for (int i = 1; i < 8; ++i) {
                              const double x = r.minX() + r.width() * i / 8;
                              const double y = r.minY() + r.height() * i / 8;
                              p.move({x, r.minY()}).line({x, r.maxY()});
                              p.move({r.minX(), y}).line({r.maxX(), y});
                          }
                          return p;
                      }).stroke(Color::hex(0x9FB4CC, 0.35), 0.5);
    // The two legs run from 28% and 72% across at 78% down and meet at the top centre, 20% down;
    // the crossbar runs 58% down, from 37% to 63% across.
    const View letter = PathShape([](const Rect& r) {
                            Path p;
                            const double w = r.width(), h = r.height();
                            p.move({r.minX() + w * 0.28, r.minY() + h * 0.78})
                                .line({r.midX(), r.minY() + h * 0.2})
                                .line({r.minX() + w * 0.72, r.minY() + h * 0.78});
                            p.move({r.minX() + w * 0.37, r.minY() + h * 0.58})
                                .line({r.minX() + w * 0.63, r.minY() + h * 0.58});
                            return p;
                        }).stroke(Color::hex(0x3A79D8), size * 0.07);
    // Layers stack from bottom to top. The grid is clipped to the tile's rounded corners, and the
    // border comes last so it sits over everything. The padding takes 6% of `size` from each side.
    return ZStack({tile, grid.clipShape(RoundedRectangle(corner)), letter,
                   RoundedRectangle(corner).strokeBorder(Color::rgb(0, 0, 0, 0.12), 0.5)})
        .padding(size * 0.06);
}

} // namespace

View AppIconView(double size) {
    return genericIcon(size)
        .frame(size, size)
        .shadow(Color::rgb(0, 0, 0, 0.15), 6, 0, 3)
        .accessibilityHidden(true);
}

} // namespace ostrel
