/*
 * Draws the standby card from the model's value: a heavy condensed label, the value rolled through
 * RollingNumeral with numeralText building each glyph, and the brand line. These sit in a
 * 240-point dark rounded card inside a 300-point frame. The value is read once per build, so the
 * host must rebuild the card when the model changes.
 */
#include "Corvelane/Scenery/CountdownCard.hpp"

#include "Corvelane/DesignKit/RollingNumeral.hpp"
#include "Corvelane/DesignKit/Theme.hpp"

#include <string>

namespace corvelane {

using namespace platform::ui;

namespace {

// Also sets RollingNumeral's second argument: 120 × 0.3 = 36.
constexpr double numeralSize = 120;

View numeralText(int value) {
    // monospacedDigit gives every digit the same width, so the numeral keeps its width as it
    // counts.
    return Text(std::to_string(value))
        .font(Font::system(numeralSize, FontWeight::heavy).withWidth(FontWidth::condensed))
        .monospacedDigit()
        .foregroundStyle(Theme::lightGlow)
        .shadow(Theme::lightFill.opacity(0.8), 24, 0, 0);
}

} // namespace

View CountdownCard(const CountdownModel& model) {
    const double radius = 28;
    const int value = model.value();
    // Accessibility ignores the children and reads one label, for example "Standby, 3" for the
    // model's default value.
    return VStack({.spacing = 6},
                  {Text("STANDBY")
                       .font(Font::system(15, FontWeight::heavy).withWidth(FontWidth::condensed))
                       .tracking(4)
                       .foregroundStyle(Theme::lightGlow.opacity(0.8)),
                   RollingNumeral(value, numeralSize * 0.3, numeralText),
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
