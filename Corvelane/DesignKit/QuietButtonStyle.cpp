/*
 * Builds the outlined button. `look` maps enabled, pressed and hovered to end values, and only the
 * hover wash is animated; opacity and padding change at once.
 */
#include "Corvelane/DesignKit/QuietButtonStyle.hpp"

#include "Corvelane/DesignKit/Theme.hpp"
#include "Platform/UI/State.hpp"

namespace corvelane {

using namespace platform::ui;

QuietButtonStyle::Look QuietButtonStyle::look(bool enabled, bool pressed, bool hovered) const {
    // The disabled branch is tested first, so a disabled button shows 0.4 even while pressed; an
    // enabled press shows 0.7.
    return Look{
        .fontSize = compact ? 11.5 : 12.5,
        .horizontalPadding = compact ? 8.0 : 12.0,
        .verticalPadding = compact ? 3.0 : 5.0,
        .washed = hovered && enabled,
        .opacity = !enabled ? 0.4 : (pressed ? 0.7 : 1.0),
    };
}

View QuietButtonStyle::makeBody(const ButtonStyleConfiguration& configuration) const {
    return StatefulView([style = *this, configuration](Scope& scope) {
        const auto hover = scope.state<bool>("hover", false);
        const Look look = style.look(scope.environment().isEnabled, configuration.isPressed, hover.get());
        // The wash runs from 0 to 1 along the animation in force, which is the 0.12 s ease-out set
        // by the hover handler.
        const double wash = scope.animate("wash", look.washed ? 1.0 : 0.0);
        return configuration.label.font(Font::system(look.fontSize, FontWeight::medium))
            .foregroundStyle(style.tint)
            .padding(Edges::horizontal, look.horizontalPadding)
            .padding(Edges::vertical, look.verticalPadding)
            .background(RoundedRectangle(Theme::Radius::chip).fill(Theme::wash.opacity(wash)))
            .overlay(RoundedRectangle(Theme::Radius::chip).strokeBorder(Theme::ruleStrong, 1))
            .opacity(look.opacity)
            .contentShape(RectangleShape())
            .onHover([hover](bool inside) {
                withAnimation(Animation::easeOut(0.12), [&] { hover.set(inside); });
            });
    });
}

} // namespace corvelane
