#include "Corvelane/Scenery/CountdownCard.hpp"

#include "Corvelane/DesignKit/Motion.hpp"
#include "Corvelane/DesignKit/Theme.hpp"
#include "Platform/UI/State.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace corvelane {

using namespace platform::ui;

namespace {

constexpr double numeralSize = 120;

View numeralText(int value) {
    return Text(std::to_string(value))
        .font(Font::system(numeralSize, FontWeight::heavy).withWidth(FontWidth::condensed))
        .monospacedDigit()
        .foregroundStyle(Theme::lightGlow)
        .shadow(Theme::lightFill.opacity(0.8), 24, 0, 0);
}

// The numeral counts down like a dial: the new number drops in from above while the old one
// drops away below; under reduced motion the two only cross-fade.
View numeral(int value) {
    return StatefulView([value](Scope& scope) {
        const bool reduce = displayShouldReduceMotion(); // read on every build, as the setting may change
        const Animation curve = reduce ? Motion::fade : Animation::spring(0.5, 0.85, 0);
        const double shown = scope.animate("count", double(value), curve);
        const double left = shown - value; // the part of the step still to go
        if (std::abs(left) < 0.02) {
            return numeralText(value);
        }
        const int direction = left > 0 ? 1 : -1;
        const int outgoing = value + direction * int(std::ceil(std::abs(left)));
        const double p = std::min(std::abs(left), 1.0);
        const double travel = reduce ? 0 : numeralSize * 0.3 * direction;
        return ZStack({numeralText(outgoing).opacity(p).offset(0, (1 - p) * travel),
                       numeralText(value).opacity(1 - p).offset(0, -p * travel)});
    });
}

} // namespace

View CountdownCard(const CountdownModel& model) {
    const double radius = 28;
    const int value = model.value();
    return VStack({.spacing = 6},
                  {Text("STANDBY")
                       .font(Font::system(15, FontWeight::heavy).withWidth(FontWidth::condensed))
                       .tracking(4)
                       .foregroundStyle(Theme::lightGlow.opacity(0.8)),
                   numeral(value),
                   Text("Corvelane").font(Theme::Typo::small).foregroundStyle(Color::white.opacity(0.45))})
        .frame(240, 240)
        .background(RoundedRectangle(radius, CornerStyle::continuous)
                        .fill(Theme::stageBlack.opacity(0.92))
                        .overlay(RoundedRectangle(radius, CornerStyle::continuous)
                                     .strokeBorder(Theme::lightFill.opacity(0.35), 1)))
        .frame(300, 300)
        .environment(ColorScheme::dark)
        .accessibilityElement(AccessibilityChildBehavior::ignore)
        .accessibilityLabel("Standby, " + std::to_string(value));
}

} // namespace corvelane
