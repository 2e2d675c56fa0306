#include "Platform/UI/WindowFrame.hpp"

#include "Platform/UI/ControlLook.hpp"
#include "Platform/UI/State.hpp"

namespace platform::ui {

namespace {

View light(Color fill, Color rim) {
    return Circle().fill(fill).overlay(Circle().strokeBorder(rim, 0.5)).frame(12, 12);
}

// A title-bar button lit in its colour, or grey when the window lacks what it does.
View light(bool enabled, std::uint32_t fill, std::uint32_t rim) {
    if (!enabled) {
        return light(Color::dynamic(0xDDDDDD, 0x5A5A5A), Color::dynamic(0xC8C8C8, 0x4B4B4B));
    }
    return light(Color::hex(fill), Color::hex(rim));
}

// A view built knowing whether its window takes the keys (from the environment).
View byActivity(std::function<View(bool active)> body) {
    return StatefulView(
        [body = std::move(body)](Scope& scope) { return body(scope.environment().appearsActive); });
}

// The three buttons, all grey while the window does not take the keys.
View lights(const WindowFrame& frame) {
    return byActivity([frame](bool active) {
        return HStack({.spacing = 8}, {light(active, 0xFF5F57, 0xE0443E),
                                       light(active && frame.miniaturizable, 0xFEBC2E, 0xDEA123),
                                       light(active && frame.zoomable, 0x28C840, 0x1AAB29)});
    });
}

constexpr double cornerRadius = 10;

// A rectangle with only its top or only its bottom corners rounded.
Shape halfRounded(bool top) {
    return Shape([top](const Rect& r) {
        const double k = 0.5523 * cornerRadius; // quarter-circle control distance
        const double c = cornerRadius;
        Path p;
        if (top) {
            p.move({r.minX(), r.maxY()}).line({r.minX(), r.minY() + c});
            p.curve({r.minX() + c, r.minY()}, {r.minX(), r.minY() + c - k}, {r.minX() + c - k, r.minY()});
            p.line({r.maxX() - c, r.minY()});
            p.curve({r.maxX(), r.minY() + c}, {r.maxX() - c + k, r.minY()}, {r.maxX(), r.minY() + c - k});
            p.line({r.maxX(), r.maxY()});
        } else {
            p.move({r.minX(), r.minY()}).line({r.maxX(), r.minY()}).line({r.maxX(), r.maxY() - c});
            p.curve({r.maxX() - c, r.maxY()}, {r.maxX(), r.maxY() - c + k}, {r.maxX() - c + k, r.maxY()});
            p.line({r.minX() + c, r.maxY()});
            p.curve({r.minX(), r.maxY() - c}, {r.minX() + c - k, r.maxY()}, {r.minX(), r.maxY() - c + k});
        }
        return p.close();
    });
}

} // namespace

View WindowChrome(const WindowFrame& frame, View content) {
    const View edge =
        ShapeView(RoundedRectangleShape(cornerRadius, CornerStyle::circular))
            .strokeBorder(Color::dynamic(Color::rgb(0, 0, 0, 0.25), Color::rgb(1, 1, 1, 0.22)), 0.5);
    if (frame.fullSizeContent) {
        return content.background(SystemColor::windowBackground)
            .overlay(lights(frame)
                         .frame(std::nullopt, WindowFrame::titleBarHeight)
                         .padding(Edges::leading, 8)
                         .accessibilityHidden(true),
                     Alignment::topLeading)
            .clipShape(RoundedRectangleShape(cornerRadius, CornerStyle::circular))
            .overlay(edge);
    }
    const View titleBar = ZStack({HStack({lights(frame), Spacer(0)}).padding(Edges::leading, 8),
                                  byActivity([title = frame.title](bool active) {
                                      const double alpha = active ? 0.85 : 0.5;
                                      return Text(title)
                                          .font(Font::system(13, FontWeight::semibold))
                                          .foregroundStyle(Color::dynamic(Color::rgb(0, 0, 0, alpha),
                                                                          Color::rgb(1, 1, 1, alpha)))
                                          .lineLimit(1)
                                          .padding(Edges::horizontal, 76);
                                  })})
                              .frame(FrameLimits{.maxWidth = infinity,
                                                 .minHeight = WindowFrame::titleBarHeight,
                                                 .maxHeight = WindowFrame::titleBarHeight})
                              .background(ShapeView(halfRounded(true)).fill(SystemColor::toolbar))
                              .accessibilityHidden(true);
    // Only the content is clipped (to the rounded bottom corners): the title bar draws inside its
    // own outline, which keeps the clip's group small and the frame cheap to draw.
    return VStack({.spacing = 0},
                  {titleBar, content.background(SystemColor::windowBackground).clipShape(halfRounded(false))})
        .overlay(edge);
}

} // namespace platform::ui
