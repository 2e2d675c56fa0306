#pragma once

#include "Platform/UI/Color.hpp"

#include <variant>
#include <vector>

namespace platform::ui {

// A point in a shape's bounds, (0, 0) top leading to (1, 1) bottom trailing.
struct UnitPoint {
    double x = 0.5;
    double y = 0.5;
    friend bool operator==(const UnitPoint&, const UnitPoint&) = default;

    static const UnitPoint topLeading, top, topTrailing, leading, center, trailing, bottomLeading, bottom,
        bottomTrailing;
};

struct GradientStop {
    Color color;
    double location = 0;
    friend bool operator==(const GradientStop&, const GradientStop&) = default;
};

struct Gradient {
    std::vector<GradientStop> stops;
    // Colours spread evenly from 0 to 1.
    static Gradient colors(const std::vector<Color>& colors);
    friend bool operator==(const Gradient&, const Gradient&) = default;
};

struct LinearGradient {
    Gradient gradient;
    UnitPoint startPoint = UnitPoint::top;
    UnitPoint endPoint = UnitPoint::bottom;
    friend bool operator==(const LinearGradient&, const LinearGradient&) = default;
};

struct RadialGradient {
    Gradient gradient;
    UnitPoint center = UnitPoint::center;
    double startRadius = 0;
    double endRadius = 0;
    friend bool operator==(const RadialGradient&, const RadialGradient&) = default;
};

// What fills or strokes a shape or a text.
class ShapeStyle {
public:
    ShapeStyle() = default;
    ShapeStyle(Color c) : value_(c) {}
    ShapeStyle(LinearGradient g) : value_(std::move(g)) {}
    ShapeStyle(RadialGradient g) : value_(std::move(g)) {}

    const Color* color() const { return std::get_if<Color>(&value_); }
    const LinearGradient* linear() const { return std::get_if<LinearGradient>(&value_); }
    const RadialGradient* radial() const { return std::get_if<RadialGradient>(&value_); }
    // The same style with every colour's alpha multiplied.
    ShapeStyle opacity(double factor) const;

    friend bool operator==(const ShapeStyle&, const ShapeStyle&) = default;

private:
    std::variant<Color, LinearGradient, RadialGradient> value_;
};

// The stops as drawn in one appearance. A fully clear stop takes the colour of its neighbours
// at alpha 0 (split in two where the neighbours differ), so a fade to clear shows no grey fringe.
struct ResolvedStop {
    RGBA color;
    double location = 0;
};
std::vector<ResolvedStop> resolveStops(const Gradient& gradient, ColorScheme scheme);

} // namespace platform::ui
