#pragma once

#include "Platform/UI/Button.hpp"

namespace corvelane {

// The outlined, low-emphasis look: `tint` text in a hairline chip, a wash on hover.
class QuietButtonStyle : public platform::ui::ButtonStyle {
public:
    QuietButtonStyle(bool compact, platform::ui::Color tint) : compact(compact), tint(tint) {}

    // What the button shows for one combination of its states; it has no press animation.
    struct Look {
        double fontSize;
        double horizontalPadding;
        double verticalPadding;
        bool washed;
        double opacity;
    };
    Look look(bool enabled, bool pressed, bool hovered) const;

    platform::ui::View makeBody(const platform::ui::ButtonStyleConfiguration& configuration) const override;

    bool compact;
    platform::ui::Color tint;
};

} // namespace corvelane
