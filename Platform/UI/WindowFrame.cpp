#include "Platform/UI/WindowFrame.hpp"

#include "Platform/UI/ControlLook.hpp"

namespace platform::ui {

namespace {

View light(std::uint32_t fill, std::uint32_t rim) {
    return Circle().fill(Color::hex(fill)).overlay(Circle().strokeBorder(Color::hex(rim), 0.5)).frame(12, 12);
}

} // namespace

View WindowChrome(const WindowFrame& frame, View content) {
    const View lights = HStack(
        {.spacing = 8}, {light(0xFF5F57, 0xE0443E), light(0xFEBC2E, 0xDEA123), light(0x28C840, 0x1AAB29)});
    const View titleBar =
        ZStack({HStack({lights, Spacer(0)}).padding(Edges::leading, 8),
                Text(frame.title)
                    .font(Font::system(13, FontWeight::semibold))
                    .foregroundStyle(Color::dynamic(Color::rgb(0, 0, 0, 0.85), Color::rgb(1, 1, 1, 0.85)))
                    .lineLimit(1)
                    .padding(Edges::horizontal, 76)})
            .frame(FrameLimits{.maxWidth = infinity,
                               .minHeight = WindowFrame::titleBarHeight,
                               .maxHeight = WindowFrame::titleBarHeight})
            .background(SystemColor::toolbar)
            .accessibilityHidden(true);
    const Shape outline = RoundedRectangleShape(10);
    return VStack({.spacing = 0}, {titleBar, content.background(SystemColor::windowBackground)})
        .clipShape(outline)
        .overlay(ShapeView(outline).strokeBorder(
            Color::dynamic(Color::rgb(0, 0, 0, 0.25), Color::rgb(1, 1, 1, 0.22)), 0.5));
}

} // namespace platform::ui
