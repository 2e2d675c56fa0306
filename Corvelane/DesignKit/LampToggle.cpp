/*
 * Draws the switch from one animated position between 0 and 1 rather than from the bool itself, so
 * the track colour, border, knob colour and knob offset pass through the same in-between values as
 * the value flips. A click writes the binding inside an animation unless motion is reduced.
 */
#include "Corvelane/DesignKit/LampToggle.hpp"

#include "Corvelane/DesignKit/Motion.hpp"
#include "Corvelane/DesignKit/Theme.hpp"
#include "Platform/UI/Button.hpp"

namespace corvelane {

using namespace platform::ui;

namespace {
constexpr double trackWidth = 34;
constexpr double trackHeight = 18;
constexpr double knobSize = 12;
constexpr double knobPadding = 3;
} // namespace

View LampToggle(Binding<bool> isOn, std::string label) {
    return StatefulView([isOn = std::move(isOn), label = std::move(label)](Scope& scope) {
        const bool on = isOn.get();
        // 0 off … 1 on; the knob's travel and both colours follow it, so they move together.
        const double position = scope.animate("on", on ? 1.0 : 0.0);
        const Color track = mix(Theme::well, Theme::lightFill, position);
        // The border fades as the lamp lights and is gone when fully on.
        const Color border = Theme::ruleStrong.opacity(1 - position);
        const Color knob = mix(Theme::ink3, Theme::onLight, position);
        // Travel is what remains of the track after the knob and its padding on both sides: 34 −
        // 12 − 2×3 = 16 pt.
        const double travel = trackWidth - knobSize - 2 * knobPadding;
        const View lamp = ZStack(Alignment::leading,
                                 {
                                     Capsule().fill(track).overlay(Capsule().strokeBorder(border, 1)),
                                     Circle()
                                         .fill(knob)
                                         .frame(knobSize, knobSize)
                                         .padding(knobPadding)
                                         .offset(travel * position, 0),
                                 })
                              .frame(trackWidth, trackHeight)
                              .contentShape(RectangleShape());
        return Button(
                   [isOn] {
                       // Only the write is animated; the new value reaches the view through
                       // isOn.get on its next evaluation.
                       withAnimation(Motion::unlessReduced(Motion::snappy), [&] { isOn.set(!isOn.get()); });
                   },
                   lamp)
            .buttonStyle(PlainButtonStyle())
            .accessibilityLabel(label)
            .accessibilityValue(on ? "On" : "Off")
            .accessibilityAddTraits(AccessibilityTrait::button);
    });
}

} // namespace corvelane
