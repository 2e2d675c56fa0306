/*
 * Pads the content, lays a panel-coloured rounded fill behind it and a 1 pt rule-coloured border
 * over it, both at the caller's radius.
 */
#include "Corvelane/DesignKit/CueCard.hpp"

#include "Corvelane/DesignKit/Theme.hpp"

namespace corvelane {

using namespace platform::ui;

View cueCard(View content, double padding, double radius) {
    return content.padding(padding)
        .background(RoundedRectangle(radius).fill(Theme::panel))
        .overlay(RoundedRectangle(radius).strokeBorder(Theme::rule, 1));
}

} // namespace corvelane
