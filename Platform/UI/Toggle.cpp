/*
 * Draws an on/off control from a bound bool and turns a click into one write of its negation.
 * Inside a stateful view, Toggle builds an indicator (an animated switch or a static check box),
 * an optional label, and a Button whose style shows only that content. The indicator helpers only
 * draw. The knob's position is the scope's animation toward 0 or 1, so the switch slides while the
 * binding flips at once.
 */
#include "Platform/UI/Toggle.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/ControlLook.hpp"

namespace platform::ui {

namespace {

// Shows the label view unchanged, so the button adds no chrome of its own around the drawn
// control.
class ToggleButtonStyle : public ButtonStyle {
public:
    View makeBody(const ButtonStyleConfiguration& configuration) const override {
        return configuration.label;
    }
};

const Color offTrack = Color::dynamic(Color::rgb(0, 0, 0, 0.09), Color::rgb(1, 1, 1, 0.16));
const Color rim = Color::dynamic(Color::rgb(0, 0, 0, 0.12), Color::rgb(1, 1, 1, 0.08));

// The knob sits 1 point in from the track's leading edge. Position 0 gives an x offset of 1, and
// position 1 gives 1 + (32 − 16 − 2) = 15, which leaves 1 point at the trailing edge too.
View switchIndicator(double position, bool on) {
    const double width = 32, height = 18, knob = 16;
    const Color track = on ? SystemColor::accent : offTrack;
    const View knobView = Circle()
                              .fill(Color::dynamic(Color::hex(0xFFFFFF), Color::hex(0xDCDCDC)))
                              .shadow(Color::rgb(0, 0, 0, 0.3), 1.5, 0, 0.5)
                              .overlay(Circle().strokeBorder(Color::rgb(0, 0, 0, 0.06), 0.5))
                              .frame(knob, knob)
                              .offset(1 + position * (width - knob - 2), 0);
    return ZStack(Alignment::leading,
                  {Capsule().fill(track), Capsule().strokeBorder(on ? Color::clear : rim, 0.5), knobView})
        .frame(width, height);
}

View checkboxIndicator(bool on) {
    const double side = 14;
    if (on) {
        // The tick's points are fractions of the box, so at 14 points it starts at x = 3.08 and
        // ends 2.8 points from the right edge.
        const View mark = PathShape([](const Rect& r) {
                              return Path()
                                  .move({r.minX() + r.width() * 0.22, r.midY() + r.height() * 0.02})
                                  .line({r.minX() + r.width() * 0.43, r.maxY() - r.height() * 0.24})
                                  .line({r.maxX() - r.width() * 0.2, r.minY() + r.height() * 0.24});
                          }).stroke(Color::white, 1.8);
        return ZStack({RoundedRectangle(3.5).fill(SystemColor::accent), mark})
            .shadow(Color::rgb(0, 0, 0, 0.15), 0.5, 0, 0.5)
            .frame(side, side);
    }
    return RoundedRectangle(3.5)
        .fill(Color::dynamic(Color::hex(0xFFFFFF), Color::rgb(1, 1, 1, 0.12)))
        .overlay(RoundedRectangle(3.5).strokeBorder(
            Color::dynamic(Color::rgb(0, 0, 0, 0.24), Color::rgb(1, 1, 1, 0.18)), 0.5))
        .shadow(Color::rgb(0, 0, 0, 0.12), 0.5, 0, 0.5)
        .frame(side, side);
}

} // namespace

View Toggle(std::string label, Binding<bool> isOn, ToggleStyle style) {
    return StatefulView([label = std::move(label), isOn, style](Scope& scope) {
        const bool on = isOn.get();
        const bool enabled = scope.environment().isEnabled;
        // An empty label or a hidden-labels environment drops the visible text, but the label is
        // still given to accessibility below.
        const bool showsLabel = !label.empty() && !scope.environment().labelsHidden;
        View indicator;
        if (style == ToggleStyle::switchStyle) {
            const double position = scope.animate("knob", on ? 1 : 0, Animation::easeOut(0.15));
            indicator = switchIndicator(position, on);
        } else {
            indicator = checkboxIndicator(on);
        }
        indicator = indicator.opacity(look::enabledOpacity(enabled));
        const View text = Text(label)
                              .font(Font::system(13))
                              .foregroundStyle(enabled ? ShapeStyle(Color::primary)
                                                       : ShapeStyle(SystemColor::tertiaryLabel));
        std::vector<View> parts;
        if (style == ToggleStyle::switchStyle) {
            parts = showsLabel ? std::vector<View>{text, indicator} : std::vector<View>{indicator};
        } else {
            parts = showsLabel ? std::vector<View>{indicator, text} : std::vector<View>{indicator};
        }
        // The rectangle content shape makes the gap between the indicator and the label clickable
        // too.
        const View body = HStack({.spacing = style == ToggleStyle::checkbox ? 6.0 : 8.0}, std::move(parts))
                              .contentShape(RectangleShape());
        // The action captures the value read in this pass, so a click writes its negation once
        // without reading the binding again.
        return Button([isOn, on] { isOn.set(!on); }, body)
            .buttonStyle(ToggleButtonStyle())
            .accessibilityRole(style == ToggleStyle::checkbox ? "checkbox" : "switch")
            .accessibilityLabel(label)
            .accessibilityValue(on ? "On" : "Off");
    });
}

} // namespace platform::ui
