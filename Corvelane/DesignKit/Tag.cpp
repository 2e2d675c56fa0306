/*
 * Lays out the optional symbol and a one-line text in a row 4 points apart. The row is padded 7 by
 * 3, set on a `fill` capsule, and everything in it is tinted `tint`.
 */
#include "Corvelane/DesignKit/Tag.hpp"

#include "Corvelane/DesignKit/Theme.hpp"

namespace corvelane {

using namespace platform::ui;

View Tag(std::string text, std::optional<std::string> symbol, Color tint, Color fill) {
    std::vector<View> row;
    if (symbol) {
        row.push_back(Symbol(std::move(*symbol)).font(Font::system(9.5, FontWeight::semibold)));
    }
    row.push_back(Text(std::move(text)).font(Theme::Typo::smallStrong).lineLimit(1));
    return HStack({VerticalAlignment::center, 4}, std::move(row))
        .padding(Edges::horizontal, 7)
        .padding(Edges::vertical, 3)
        .foregroundStyle(tint)
        .background(Capsule().fill(fill));
}

} // namespace corvelane
