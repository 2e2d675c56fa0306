/*
 * Describes the menu-bar glyph as separate paths measured in an 18-wide frame with y up from the
 * floor, which Placer maps into the view's rectangle by flipping y and, for the right curtain,
 * mirroring x. MenuGlyphView stacks a stroked arch, a filled floor, both curtains clipped to the
 * opening and, when live, a red dot, in that order.
 */
#include "Corvelane/DesignKit/MenuGlyphOutline.hpp"

#include "Platform/UI/Shape.hpp"

namespace corvelane {

using namespace platform::ui;

const RGBA MenuGlyphOutline::onAirRed{229.0 / 255, 72.0 / 255, 77.0 / 255, 1};

namespace {

// The glyph's measures are y up from the floor, as it was drawn for the menu bar; `mirrored`
// reflects about its centre line x = 9.
struct Placer {
    Rect rect;
    bool mirrored = false;

    Point operator()(double x, double y) const {
        // Example: with rect at (10, 20), point (3, 14) maps to (13, 20 + height − 14); mirrored,
        // x becomes 10 + 18 − 3 = 25.
        return {rect.minX() + (mirrored ? 18 - x : x), rect.minY() + MenuGlyphOutline::height - y};
    }
};

void leftCurtain(Path& p, const Placer& at, bool live, bool standby) {
    p.move(at(3, 14));
    // Live draws the curtain pulled back with a curved edge from 7.2 at the top to 5.2 near the
    // floor; standby hangs straight at 6.8; otherwise it hangs at 8.6, its mirror at 9.4.
    if (live) {
        p.line(at(7.2, 14));
        p.curve(at(4.2, 5.6), at(6.6, 9), at(4.2, 7));
        p.curve(at(5.2, 2.4), at(4.2, 4.2), at(5.2, 3.4));
    } else if (standby) {
        p.line(at(6.8, 14)).line(at(6.8, 2.4));
    } else {
        p.line(at(8.6, 14)).line(at(8.6, 2.4));
    }
    // Every branch ends at x 3 on the line y 2.4, so all three shapes share the same outer edge
    // and bottom.
    p.line(at(3, 2.4)).close();
}

} // namespace

Path MenuGlyphOutline::arch(const Rect& rect) const {
    const Placer at{rect};
    Path p;
    p.move(at(2, 2)).line(at(2, 10.5)).curve(at(16, 10.5), at(4, 15.5), at(14, 15.5)).line(at(16, 2));
    return p;
}

Path MenuGlyphOutline::floor(const Rect& rect) const {
    const Placer at{rect};
    return Path().move(at(1, 2.4)).line(at(17, 2.4)).line(at(17, 1)).line(at(1, 1)).close();
}

Path MenuGlyphOutline::opening(const Rect& rect) const {
    const Placer at{rect};
    Path p;
    p.move(at(3, 2.4)).line(at(3, 10.2)).curve(at(15, 10.2), at(4.8, 14.3), at(13.2, 14.3));
    return p.line(at(15, 2.4)).close();
}

Path MenuGlyphOutline::curtains(const Rect& rect) const {
    Path p;
    leftCurtain(p, Placer{rect}, live, standby);
    // The right curtain is the same path mirrored about x = 9.
    leftCurtain(p, Placer{rect, true}, live, standby);
    return p;
}

std::optional<Path> MenuGlyphOutline::onAirDot(const Rect& rect) const {
    // No dot unless live; MenuGlyphView dereferences the result only inside its own live branch.
    if (!live) {
        return std::nullopt;
    }
    const Placer at{rect};
    const Point topLeft = at(16.5, 15);
    return Path().addEllipse({topLeft, {5.5, 5.5}});
}

View MenuGlyphView(bool live, bool standby, ShapeStyle ink) {
    const MenuGlyphOutline glyph{live, standby};
    std::vector<View> layers{
        PathShape([glyph](const Rect& r) {
            return glyph.arch(r);
        }).stroke(ink, MenuGlyphOutline::archLineWidth),
        PathShape([glyph](const Rect& r) { return glyph.floor(r); }).fill(ink),
        PathShape([glyph](const Rect& r) { return glyph.curtains(r); })
            .fill(ink)
            .clipShape(Shape([glyph](const Rect& r) { return glyph.opening(r); })),
    };
    if (live) {
        layers.push_back(
            PathShape([glyph](const Rect& r) { return *glyph.onAirDot(r); })
                .fill(Color::rgb(MenuGlyphOutline::onAirRed.red, MenuGlyphOutline::onAirRed.green,
                                 MenuGlyphOutline::onAirRed.blue)));
    }
    return ZStack(std::move(layers))
        .frame(MenuGlyphOutline::width(live), MenuGlyphOutline::height)
        .accessibilityElement()
        .accessibilityLabel(live ? "Corvelane: on stage" : "Corvelane");
}

} // namespace corvelane
