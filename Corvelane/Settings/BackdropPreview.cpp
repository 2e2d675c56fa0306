/*
 * Composes a miniature stage: the real BackdropView for the given style and wallpaper sits behind
 * a fixed-size mock window. The stack is clipped to a card shape with a border and exposed to
 * accessibility as one element labelled with the style summary. demoPreviewWallpaper builds the
 * demo picture on its first call and hands out that same shared picture from then on.
 */
#include "Corvelane/Settings/BackdropPreview.hpp"

#include "Corvelane/DesignKit/Theme.hpp"
#include "Corvelane/Fixtures/DemoArt.hpp"
#include "Corvelane/Scenery/BackdropView.hpp"

namespace corvelane {

using namespace platform::ui;

namespace {

// The mock window keeps its own light colours whatever the appearance.
const Color windowInk = Color::hex(0x231A14);

View textLine(double width, double opacity) {
    // Lines above opacity 0.5 are drawn 8 high instead of 6, so the 0.75 heading line reads
    // heavier than the 0.18 body lines.
    return RoundedRectangle(2).fill(windowInk.opacity(opacity)).frame(width, opacity > 0.5 ? 8 : 6);
}

View mockWindow() {
    const View titleBar =
        HStack({VerticalAlignment::center, 5}, {Circle().fill(Color::hex(0xFF5F57)).frame(7, 7),
                                                Circle().fill(Color::hex(0xFEBC2E)).frame(7, 7),
                                                Circle().fill(Color::hex(0x28C840)).frame(7, 7), Spacer()})
            .padding(7)
            .background(View(Color::hex(0xECE7E0)));
    const View body = VStack({HorizontalAlignment::leading, 6},
                             {textLine(120, 0.75), textLine(200, 0.18), textLine(170, 0.18),
                              textLine(210, 0.18), textLine(120, 0.18), Spacer()})
                          .padding(12)
                          .frame(FrameLimits{.maxWidth = infinity, .alignment = Alignment::leading})
                          .background(View(Color::hex(0xFBF8F3)));
    // The window is fixed at 280 by 150 and does not scale with the card around it.
    return VStack({HorizontalAlignment::center, 0}, {titleBar, body})
        .frame(280, 150)
        .clipShape(RoundedRectangle(8))
        .shadow(Color::black.opacity(0.35), 14, 0, 6);
}

} // namespace

View BackdropPreview(const BackdropStyle& style, std::shared_ptr<const platform::media::Picture> wallpaper) {
    return ZStack({BackdropView(style, std::move(wallpaper)), mockWindow()})
        .clipShape(RoundedRectangle(Theme::Radius::card))
        .overlay(RoundedRectangle(Theme::Radius::card).strokeBorder(Theme::rule, 1))
        .accessibilityElement()
        .accessibilityLabel("Backdrop preview: " + style.summary());
}

std::shared_ptr<const platform::media::Picture> demoPreviewWallpaper() {
    // Drawn at 2× so the preview stays sharp in 2× renders.
    static const auto picture = std::make_shared<const platform::media::Picture>(DemoArt::wallpaper(2));
    return picture;
}

} // namespace corvelane
