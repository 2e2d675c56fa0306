#pragma once

#include "Foundation/Geometry.hpp"

#include <optional>
#include <vector>

namespace platform::ui {

using base::Point;
using base::Rect;
using base::Size;

enum class CornerStyle { circular, continuous };

// A vector outline in points: sub-paths of lines and Bézier curves.
class Path {
public:
    struct Element {
        enum class Kind { move, line, quad, cubic, close } kind;
        Point p1, p2, p3; // end point in p1; controls before it for curves (quad: p2 control; cubic: p2, p3)
    };

    Path& move(Point to);
    Path& line(Point to);
    Path& quadCurve(Point to, Point control);
    Path& curve(Point to, Point control1, Point control2);
    Path& close();

    Path& addRect(const Rect& r);
    Path& addEllipse(const Rect& r);
    // Corner radius clamped to half the shorter side. Continuous corners blend into the
    // straight edges over a longer run, like a squircle.
    Path& addRoundedRect(const Rect& r, double radius, CornerStyle style = CornerStyle::continuous);

    const std::vector<Element>& elements() const { return elements_; }
    // The smallest rectangle holding every end and control point (a curve never leaves it); none
    // for a path without a finite point.
    std::optional<Rect> controlBounds() const;

private:
    std::vector<Element> elements_;
    Point start_;
};

} // namespace platform::ui
