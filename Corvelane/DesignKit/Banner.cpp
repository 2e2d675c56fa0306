/*
 * Builds the banner as one top-aligned row: a symbol nudged down a point, text fixed in height
 * only so it wraps, a zero-width spacer, then the optional buttons, padded and laid on a rounded
 * fill.
 */
#include "Corvelane/DesignKit/Banner.hpp"

#include "Corvelane/DesignKit/QuietButtonStyle.hpp"
#include "Corvelane/DesignKit/Theme.hpp"
#include "Platform/UI/Button.hpp"

namespace corvelane {

using namespace platform::ui;

View Banner(std::string symbol, std::string text, Color tint, Color fill,
            std::optional<std::string> actionTitle, std::function<void()> action,
            std::function<void()> dismiss) {
    std::vector<View> row{
        Symbol(std::move(symbol))
            .font(Font::system(11.5, FontWeight::semibold))
            .foregroundStyle(tint)
            .padding(Edges::top, 1),
        Text(std::move(text)).font(Theme::Typo::small).foregroundStyle(Theme::ink).fixedSize(false, true),
        Spacer(0),
    };
    // The action button goes before the dismiss cross, so the cross is always last in the row.
    if (actionTitle && action) {
        row.push_back(
            Button(std::move(*actionTitle), std::move(action)).buttonStyle(QuietButtonStyle(true, tint)));
    }
    if (dismiss) {
        // The cross shows only a symbol, so it carries its own spoken label and a plain style in a
        // 16 pt square.
        row.push_back(Button(std::move(dismiss), Symbol("xmark")
                                                     .font(Font::system(9, FontWeight::bold))
                                                     .foregroundStyle(Theme::ink3)
                                                     .frame(16, 16))
                          .buttonStyle(PlainButtonStyle())
                          .accessibilityLabel("Dismiss"));
    }
    return HStack({VerticalAlignment::top, Theme::Space::s}, std::move(row))
        .padding(Edges::horizontal, 10)
        .padding(Edges::vertical, 8)
        .background(RoundedRectangle(Theme::Radius::tile).fill(fill));
}

} // namespace corvelane
