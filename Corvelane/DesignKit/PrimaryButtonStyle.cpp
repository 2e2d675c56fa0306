/*
 * Builds the filled button in two steps. `look` turns enabled, pressed, hovered and reduce into
 * plain end values. `makeBody` passes them through `scope.animate`, so opacity and scale travel
 * along the press animation and the sheen along whatever animation is in force, which is the
 * hover's ease-out.
 */
#include "Corvelane/DesignKit/PrimaryButtonStyle.hpp"

#include "Corvelane/DesignKit/Motion.hpp"
#include "Corvelane/DesignKit/Theme.hpp"
#include "Platform/UI/State.hpp"

namespace corvelane {

using namespace platform::ui;

PrimaryButtonStyle::Look PrimaryButtonStyle::look(bool enabled, bool pressed, bool hovered,
                                                  bool reduce) const {
    // A disabled button never shows a press or a hover.
    const bool down = enabled && pressed;
    // Disabled wins over pressed: opacity is 0.4 for any disabled button, 0.85 when enabled and
    // pressed, and 1 otherwise. Under reduce the scale stays 1 and the spring becomes the fade.
    return Look{
        .fontSize = compact ? 12.0 : 13.0,
        .horizontalPadding = compact ? 10.0 : 14.0,
        .verticalPadding = compact ? 4.0 : 7.0,
        .sheenOpacity = hovered && enabled ? 0.14 : 0.0,
        .opacity = !enabled ? 0.4 : (down ? 0.85 : 1.0),
        .scale = down && !reduce ? 0.97 : 1.0,
        .pressAnimation = Motion::unlessReduced(Animation::spring(0.18, 0.85), reduce),
    };
}

View PrimaryButtonStyle::makeBody(const ButtonStyleConfiguration& configuration) const {
    return StatefulView([style = *this, configuration](Scope& scope) {
        const auto hover = scope.state<bool>("hover", false);
        // Reduce comes from the display setting read at each evaluation, not from the view
        // environment.
        const Look look = style.look(scope.environment().isEnabled, configuration.isPressed, hover.get(),
                                     displayShouldReduceMotion());
        const double opacity = scope.animate("opacity", look.opacity, look.pressAnimation);
        const double scale = scope.animate("scale", look.scale, look.pressAnimation);
        const double sheen = scope.animate("sheen", look.sheenOpacity);
        return configuration.label.font(Font::system(look.fontSize, FontWeight::semibold))
            .foregroundStyle(style.ink)
            .padding(Edges::horizontal, look.horizontalPadding)
            .padding(Edges::vertical, look.verticalPadding)
            .background(RoundedRectangle(Theme::Radius::chip).fill(style.fill))
            .overlay(RoundedRectangle(Theme::Radius::chip).fill(Color::white.opacity(sheen)))
            .opacity(opacity)
            .scaleEffect(scale)
            .onHover([hover](bool inside) {
                // Setting hover inside an animation makes the sheen's `scope.animate` ease over
                // 0.15 s.
                withAnimation(Animation::easeOut(0.15), [&] { hover.set(inside); });
            });
    });
}

} // namespace corvelane
