#pragma once

// Points, sizes and rectangles in points, y growing downward (window-server coordinates).

namespace base {

struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}
    Rect(Point o, Size s) : origin(o), size(s) {}

    // A rectangle with a negative width or height is normalised by these accessors.
    double minX() const;
    double minY() const;
    double maxX() const;
    double maxY() const;
    double midX() const { return (minX() + maxX()) / 2; }
    double midY() const { return (minY() + maxY()) / 2; }
    double width() const { return maxX() - minX(); }
    double height() const { return maxY() - minY(); }
    Point center() const { return {midX(), midY()}; }

    bool isEmpty() const { return width() <= 0 || height() <= 0; }
    bool contains(Point p) const;
    bool intersects(const Rect& other) const { return !intersection(other).isEmpty(); }
    // The common part; an empty rectangle at the origin when they do not overlap.
    Rect intersection(const Rect& other) const;
    Rect insetBy(double dx, double dy) const;
    Rect offsetBy(double dx, double dy) const;

    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace base
