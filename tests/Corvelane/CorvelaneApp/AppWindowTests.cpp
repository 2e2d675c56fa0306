// The app's own titled windows on the emulated screen: fitted to their content, they are drawn
// down to their foot whether their title bar sits above the content or over it, and their title
// follows what they show.
#include "Corvelane/CorvelaneApp/AppWindow.hpp"
#include "Platform/Media/Picture.hpp"
#include "Platform/Screen/Compositor.hpp"
#include "Platform/Screen/ScreenFixture.hpp"
#include "Platform/UI/ControlLook.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace corvelane {
namespace {

using namespace screentest;
namespace ui = platform::ui;
namespace media = platform::media;

ui::View panel() {
    return ui::VStack({ui::Text("Corvelane").font(ui::Font::system(14, ui::FontWeight::bold)),
                       ui::Text("Version 1.0.0")})
        .padding(ui::Edges::all, 24)
        .frame(ui::FrameLimits{.maxWidth = ui::infinity});
}

TEST(AppWindow, FittedToItsContentItIsDrawnDownToItsFoot) {
    const ui::RGBA background = ui::SystemColor::windowBackground.resolve(ui::ColorScheme::light);
    for (const std::uint64_t style :
         {StyleMask::titled | StyleMask::closable,
          StyleMask::titled | StyleMask::closable | StyleMask::fullSizeContentView}) {
        ScreenFixture f;
        AppWindow window(
            f.server, [] { return std::string("About Corvelane"); }, 280, 0, panel, style);
        window.show();
        const Rect frame = window.window()->displayFrame();
        EXPECT_EQ(frame.width(), 280);
        const double content = window.window()->contentHost()->update().height;
        EXPECT_DOUBLE_EQ(frame.height(), content) << style;

        Compositor compositor(f.server);
        const auto shot = compositor.render(f.server.screens().front(), {.scale = 1});
        for (const double x : {frame.minX() + 14, frame.midX(), frame.maxX() - 14}) {
            const auto pixel = shot.pixel(int(x), int(frame.maxY() - 3));
            EXPECT_NEAR(media::greenOf(pixel), std::lround(background.green * 255), 2)
                << style << " at " << x;
            EXPECT_NEAR(media::blueOf(pixel), std::lround(background.blue * 255), 2) << style << " at " << x;
        }
    }
}

TEST(AppWindow, ItsTitleFollowsWhatItShows) {
    ScreenFixture f;
    std::string tab = "Stage";
    AppWindow window(
        f.server, [&tab] { return tab; }, 660, 660, panel);
    window.show();
    EXPECT_EQ(window.window()->title(), "Stage");
    tab = "Switches";
    window.contentChanged();
    EXPECT_EQ(window.window()->title(), "Switches");
    window.window()->close();
    tab = "Cues";
    window.show();
    EXPECT_EQ(window.window()->title(), "Cues");
}

// A screen too small cuts the window only while it lasts: the screen growing under it while it
// shows, or its next show, gives it its size back, on the screen between the menu bar and the Dock.
TEST(AppWindow, ASmallScreenCutsItOnlyWhileItLasts) {
    ScreenFixture f;
    const auto displayBecomes = [&f](double width, double height) {
        f.host->change([&](HostState& state) { state.displays.front().frame = Rect(0, 0, width, height); });
        f.server.setNeedsDisplay(); // as the app's watcher does once it has read the change
    };
    AppWindow settings(
        f.server, [] { return std::string("Stage"); }, 660, 660, panel);
    const auto frame = [&settings] { return settings.window()->displayFrame(); };
    const auto onItsScreen = [&] {
        const auto visible = f.server.visibleFrame(frame());
        return visible && visible->intersection(frame()) == frame();
    };
    settings.show();
    ASSERT_EQ(frame().height(), 688);

    displayBecomes(1280, 720);
    EXPECT_EQ(frame().height(), 632) << "between the menu bar and the Dock";
    displayBecomes(1440, 900);
    EXPECT_EQ(frame().height(), 688) << "grown back while it shows";
    EXPECT_TRUE(onItsScreen());

    displayBecomes(1280, 720);
    settings.window()->close();
    displayBecomes(1440, 900);
    settings.show();
    EXPECT_EQ(frame().height(), 688) << "grown back when it shows again";
    EXPECT_TRUE(onItsScreen());
}

} // namespace
} // namespace corvelane
