#pragma once

#include "Platform/UI/Path.hpp"

#include <functional>
#include <memory>

namespace platform::ui {

// An outline that fills whatever rectangle it is given.
class Shape {
public:
    using PathFunction = std::function<Path(const Rect&)>;
    explicit Shape(PathFunction path) : path_(std::make_shared<PathFunction>(std::move(path))) {}

    Path path(const Rect& rect) const;
    // The same shape drawn in the rectangle shrunk by `amount` on every side.
    Shape inset(double amount) const;

private:
    std::shared_ptr<const PathFunction> path_;
    double inset_ = 0;
};

Shape RectangleShape();
Shape RoundedRectangleShape(double cornerRadius, CornerStyle style = CornerStyle::continuous);
Shape CapsuleShape();
// The largest circle centred in the rectangle.
Shape CircleShape();
Shape EllipseShape();

} // namespace platform::ui
