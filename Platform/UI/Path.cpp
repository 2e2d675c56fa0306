/*
 * Builds vector outlines as a list of elements, each holding a kind and up to three points: the
 * end point first, then a curve's control points. The builder methods append an element and return
 * the path for chaining. move remembers the subpath start so that close can record it as its end
 * point. Rectangles, ellipses and rounded rectangles are composed from these steps, and
 * controlBounds reports the box around every stored point.
 */
#include "Platform/UI/Path.hpp"

#include <algorithm>
#include <cmath>

namespace platform::ui {

Path& Path::move(Point to) {
    elements_.push_back({Element::Kind::move, to, {}, {}});
    start_ = to;
    return *this;
}

Path& Path::line(Point to) {
    elements_.push_back({Element::Kind::line, to, {}, {}});
    return *this;
}

Path& Path::quadCurve(Point to, Point control) {
    elements_.push_back({Element::Kind::quad, to, control, {}});
    return *this;
}

Path& Path::curve(Point to, Point c1, Point c2) {
    elements_.push_back({Element::Kind::cubic, to, c1, c2});
    return *this;
}

Path& Path::close() {
    elements_.push_back({Element::Kind::close, start_, {}, {}});
    return *this;
}

Path& Path::addRect(const Rect& r) {
    return move({r.minX(), r.minY()})
        .line({r.maxX(), r.minY()})
        .line({r.maxX(), r.maxY()})
        .line({r.minX(), r.maxY()})
        .close();
}

Path& Path::addEllipse(const Rect& r) {
    // There is one cubic per quadrant, starting at the right-most point and running toward +y
    // first.
    constexpr double k = 0.5522847498; // cubic approximation of a quarter circle
    const double cx = r.midX(), cy = r.midY(), rx = r.width() / 2, ry = r.height() / 2;
    move({cx + rx, cy});
    curve({cx, cy + ry}, {cx + rx, cy + k * ry}, {cx + k * rx, cy + ry});
    curve({cx - rx, cy}, {cx - k * rx, cy + ry}, {cx - rx, cy + k * ry});
    curve({cx, cy - ry}, {cx - rx, cy - k * ry}, {cx - k * rx, cy - ry});
    curve({cx + rx, cy}, {cx + k * rx, cy - ry}, {cx + rx, cy - k * ry});
    return close();
}

Path& Path::addRoundedRect(const Rect& r, double radius, CornerStyle style) {
    const double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    // The radius is clamped to half the shorter side, so 30 on a 40×100 rectangle becomes 20; zero
    // or a negative radius gives a plain rectangle.
    const double rad = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
    if (rad <= 0) {
        return addRect(r);
    }
    if (style == CornerStyle::circular) {
        constexpr double k = 0.5522847498;
        move({x0 + rad, y0});
        line({x1 - rad, y0});
        curve({x1, y0 + rad}, {x1 - rad + k * rad, y0}, {x1, y0 + rad - k * rad});
        line({x1, y1 - rad});
        curve({x1 - rad, y1}, {x1, y1 - rad + k * rad}, {x1 - rad + k * rad, y1});
        line({x0 + rad, y1});
        curve({x0, y1 - rad}, {x0 + rad - k * rad, y1}, {x0, y1 - rad + k * rad});
        line({x0, y0 + rad});
        curve({x0 + rad, y0}, {x0, y0 + rad - k * rad}, {x0 + rad - k * rad, y0});
        return close();
    }
    // Continuous corner: the curve starts 1.28 r from the corner (less when the side is short)
    // and is one cubic per corner whose handles hug the edges, giving a smooth change of curvature.
    const double run = std::min(rad * 1.28, std::min(r.width(), r.height()) / 2);
    const double h = run * 0.36; // handle end, measured from the corner
    move({x0 + run, y0});
    line({x1 - run, y0});
    curve({x1, y0 + run}, {x1 - h, y0}, {x1, y0 + h});
    line({x1, y1 - run});
    curve({x1 - run, y1}, {x1, y1 - h}, {x1 - h, y1});
    line({x0 + run, y1});
    curve({x0, y1 - run}, {x0 + h, y1}, {x0, y1 - h});
    line({x0, y0 + run});
    curve({x0 + run, y0}, {x0, y0 + h}, {x0 + h, y0});
    return close();
}

std::optional<Rect> Path::controlBounds() const {
    // Non-finite points are skipped; if no point is finite the infinities remain and the check
    // below returns nothing.
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    auto add = [&](Point p) {
        if (std::isfinite(p.x) && std::isfinite(p.y)) {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
    };
    for (const auto& e : elements_) {
        add(e.p1);
        if (e.kind == Element::Kind::quad || e.kind == Element::Kind::cubic) {
            add(e.p2);
        }
        if (e.kind == Element::Kind::cubic) {
            add(e.p3);
        }
    }
    // The box also covers control points, so it can be larger than the drawn curve but never
    // smaller.
    if (!(x1 >= x0 && y1 >= y0)) {
        return std::nullopt;
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

} // namespace platform::ui
