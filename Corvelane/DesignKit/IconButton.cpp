/*
 * Wraps the button in a stateful view so each icon keeps its own hover flag, which paints a wash
 * behind the 26×24 symbol while the pointer is inside.
 */
#include "Corvelane/DesignKit/IconButton.hpp"

#include "Corvelane/DesignKit/Theme.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/State.hpp"

namespace corvelane {

using namespace platform::ui;

View IconButton(std::string symbol, std::string help, std::function<void()> action) {
    return StatefulView(
        [symbol = std::move(symbol), help = std::move(help), action = std::move(action)](Scope& scope) {
            // The flag starts false, so the button draws without a wash until the first hover
            // event.
            const auto hover = scope.state<bool>("hover", false);
            const View label =
                Symbol(symbol)
                    .font(Font::system(12, FontWeight::medium))
                    .foregroundStyle(Theme::ink2)
                    .frame(26, 24)
                    .background(
                        RoundedRectangle(Theme::Radius::chip).fill(hover.get() ? Theme::wash : Color::clear))
                    .contentShape(RectangleShape());
            // The content shape set above makes the whole frame, not just the glyph, take clicks
            // and hover.
            return Button(action, label)
                .buttonStyle(PlainButtonStyle())
                .onHover([hover](bool inside) { hover.set(inside); })
                .help(help)
                .accessibilityLabel(help);
        });
}

} // namespace corvelane
