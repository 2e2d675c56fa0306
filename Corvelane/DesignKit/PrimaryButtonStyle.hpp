#pragma once

#include "Platform/UI/Button.hpp"

namespace corvelane {

// The filled look: `ink` on a `fill` chip, a white sheen on hover, a small press.
class PrimaryButtonStyle : public platform::ui::ButtonStyle {
public:
    PrimaryButtonStyle(bool compact, platform::ui::Color fill, platform::ui::Color ink)
        : compact(compact), fill(fill), ink(ink) {}

    // What the button shows for one combination of its states (end values of any animation).
    struct Look {
        double fontSize;
        double horizontalPadding;
        double verticalPadding;
        double sheenOpacity;
        double opacity;
        double scale;
        platform::ui::Animation pressAnimation;
    };
    Look look(bool enabled, bool pressed, bool hovered, bool reduce) const;

    platform::ui::View makeBody(const platform::ui::ButtonStyleConfiguration& configuration) const override;

    bool compact;
    platform::ui::Color fill;
    platform::ui::Color ink;
};

} // namespace corvelane
