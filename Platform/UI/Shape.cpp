/*
 * A Shape pairs a shared path-building function with an inset that accumulates. path shrinks the
 * given rectangle by that inset before calling the function. Copies of a shape share the function,
 * and the factories below wrap Path builders.
 */
#include "Platform/UI/Shape.hpp"

#include <algorithm>

namespace platform::ui {

Path Shape::path(const Rect& rect) const {
    // The inset is capped at half of each side so the rectangle never turns negative: an inset of
    // 10 on a 12x40 rectangle gives dx 6 and dy 10.
    const double dx = std::min(inset_, rect.width() / 2);
    const double dy = std::min(inset_, rect.height() / 2);
    return (*path_)(rect.insetBy(dx, dy));
}

// Insets add up: inset(2).inset(3) draws 5 in from each side.
Shape Shape::inset(double amount) const {
    Shape s = *this;
    s.inset_ += amount;
    return s;
}

Shape RectangleShape() {
    return Shape([](const Rect& r) { return Path().addRect(r); });
}

Shape RoundedRectangleShape(double cornerRadius, CornerStyle style) {
    return Shape(
        [cornerRadius, style](const Rect& r) { return Path().addRoundedRect(r, cornerRadius, style); });
}

Shape CapsuleShape() {
    // The radius is half the shorter side: a 100x30 rectangle gets a radius of 15.
    return Shape([](const Rect& r) {
        return Path().addRoundedRect(r, std::min(r.width(), r.height()) / 2, CornerStyle::circular);
    });
}

Shape CircleShape() {
    // A 100x40 rectangle gets a diameter-40 circle around its centre.
    return Shape([](const Rect& r) {
        const double d = std::min(r.width(), r.height());
        return Path().addEllipse(Rect(r.midX() - d / 2, r.midY() - d / 2, d, d));
    });
}

Shape EllipseShape() {
    return Shape([](const Rect& r) { return Path().addEllipse(r); });
}

} // namespace platform::ui
