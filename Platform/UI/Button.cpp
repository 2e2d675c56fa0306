/*
 * Gives three ButtonStyle looks. The plain style only dims its label while pressed. The two
 * bordered styles share pushButton, which adds padding, a minimum size, a rounded face and border,
 * and a shadow, and dims for the disabled and pressed states.
 */
#include "Platform/UI/Button.hpp"

#include "Platform/UI/ControlLook.hpp"
#include "Platform/UI/State.hpp"

namespace platform::ui {

View PlainButtonStyle::makeBody(const ButtonStyleConfiguration& configuration) const {
    // The label is dimmed to 70% while pressed, and nothing else changes.
    return configuration.label.opacity(configuration.isPressed ? 0.7 : 1);
}

namespace {

View pushButton(const View& label, Color face, Color border, bool pressed) {
    // isEnabled is read from the scope's environment each time the body is built. It is not passed
    // in, so disabling a parent shows up here.
    return StatefulView([label, face, border, pressed](Scope& scope) {
        const bool enabled = scope.environment().isEnabled;
        return label.padding(EdgeInsets{3, 10, 3, 10})
            .frame(FrameLimits{.minWidth = 20, .minHeight = 22})
            .background(RoundedRectangle(5).fill(face))
            .overlay(RoundedRectangle(5).strokeBorder(border))
            .shadow(Color::rgb(0, 0, 0, 0.12), 0.5, 0, 0.5)
            .opacity((enabled ? 1 : 0.5) * (pressed ? 0.85 : 1));
    });
}

} // namespace

View BorderedButtonStyle::makeBody(const ButtonStyleConfiguration& configuration) const {
    const bool pressed = configuration.isPressed;
    // The press is shown by a darker face in each appearance. That is why pushButton gets false
    // and adds no pressed dimming.
    const Color face = pressed ? Color::dynamic(Color::hex(0xDCDCDC), Color::hex(0x6A6A6A))
                               : Color::dynamic(Color::hex(0xFFFFFF), Color::hex(0x5A5A5A));
    return pushButton(configuration.label, face,
                      Color::dynamic(Color::rgb(0, 0, 0, 0.18), Color::rgb(1, 1, 1, 0.12)), false);
}

View BorderedProminentButtonStyle::makeBody(const ButtonStyleConfiguration& configuration) const {
    // The accent face does not change when pressed, so the press is passed on and shown as 85%
    // opacity.
    return pushButton(configuration.label.foregroundStyle(Color::white), SystemColor::accent,
                      Color::rgb(0, 0, 0, 0.08), configuration.isPressed);
}

} // namespace platform::ui
