/*
 * Builds the tag's view: 11 pt system text with padding on a filled rounded plate, outlined by a 1
 * pt border. Each colour is dynamic and resolves per colour scheme. fixedSize(false, true) lets
 * the text take the proposed width and wrap at it, while its height follows the wrapped text.
 */
#include "Platform/Screen/ToolTipView.hpp"

#include "Platform/UI/Font.hpp"

namespace platform::screen {

namespace {

// Shared by the fill and the border so that their outlines coincide.
constexpr double cornerRadius = 4;

} // namespace

ui::View ToolTipView(const std::string& text) {
    using ui::Color;
    const Color plate = Color::dynamic(Color::hex(0xF6F6F6), Color::hex(0x323232));
    const Color edge = Color::dynamic(Color::black.opacity(0.2), Color::white.opacity(0.22));
    const Color ink = Color::dynamic(Color::black.opacity(0.85), Color::white.opacity(0.88));
    return ui::Text(text)
        .font(ui::Font::system(11))
        .foregroundStyle(ink)
        .fixedSize(false, true)
        .padding(ui::EdgeInsets{3, 6, 3, 6})
        .background(ui::RoundedRectangle(cornerRadius).fill(plate))
        .overlay(ui::RoundedRectangle(cornerRadius).strokeBorder(edge, 1));
}

} // namespace platform::screen
