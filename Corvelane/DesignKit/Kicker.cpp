/*
 * Makes an uppercase, tracked, single-line caption in the caller's colour.
 */
#include "Corvelane/DesignKit/Kicker.hpp"

#include "Corvelane/DesignKit/Theme.hpp"

namespace corvelane {

using namespace platform::ui;

View Kicker(std::string text, Color color) {
    return Text(std::move(text))
        .textCase(TextCase::uppercase)
        .font(Theme::Typo::kicker)
        .tracking(1.6)
        .foregroundStyle(color)
        .lineLimit(1);
}

} // namespace corvelane
