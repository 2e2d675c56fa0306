// The recorder's view of the emulated screen: only this process's windows, as they look.
#include "DemoRig.hpp"
#include "OstrelKit/Demo/DemoAnchor.hpp"
#include "OstrelKit/Demo/ScreenWindowCapture.hpp"
#include "Platform/Host/Host.hpp"
#include "Platform/Media/LibavFixtures.hpp"
#include "Platform/Screen/WindowLevel.hpp"
#include "Platform/Screen/WindowServer.hpp"
#include "Platform/UI/Button.hpp"

#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace ostrel {
namespace {

using base::Rect;
namespace media = platform::media;
namespace screen = platform::screen;
namespace host = platform::host;
namespace pid = platform::host::emulatedPID;

// One 1440 × 900 display at 2×, a foreign app's window, and this process's window server on it.
struct EmulatedScreen {
    std::shared_ptr<host::Host> mac = host::Host::inMemory([] {
        host::HostState state = host::HostState::fresh();
        state.windows.clear();
        state.displays.resize(1);
        state.displays.front().frame = Rect(0, 0, 1440, 900);
        state.displays.front().backingScale = 2;
        state.displays.front().currentModeID.reset();
        state.windows.push_back({2001, pid::safari, std::string("Safari"), 0, Rect(0, 0, 1440, 900), 1.0});
        return state;
    }());
    screen::WindowServer server{mac, {static_cast<std::int32_t>(::getpid()), "Corvelane"}};

    // A borderless window of this process filled with one colour, `frame` in AppKit's space.
    std::shared_ptr<screen::Window> window(Rect frame, std::array<double, 3> rgb) {
        auto w = std::make_shared<screen::Window>(server, frame, screen::StyleMask::borderless);
        w->setContentDrawing([rgb](cairo_t* cr, base::Size) {
            cairo_set_source_rgb(cr, rgb[0], rgb[1], rgb[2]);
            cairo_paint(cr);
        });
        w->orderFrontRegardless();
        return w;
    }
};

void expectPixel(const media::Picture& picture, int x, int y, std::array<int, 4> argb) {
    SCOPED_TRACE("pixel " + std::to_string(x) + ", " + std::to_string(y));
    const auto p = picture.pixel(x, y);
    EXPECT_NEAR(double(p >> 24), argb[0], 2);
    EXPECT_NEAR(double(media::redOf(p)), argb[1], 8);
    EXPECT_NEAR(double(media::greenOf(p)), argb[2], 8);
    EXPECT_NEAR(double(media::blueOf(p)), argb[3], 8);
}

TEST(ScreenWindowCapture, OnlyTheAppsOwnWindowsFrontToBackAsTheyLookAtTheScreensDensity) {
    EmulatedScreen mac;
    // Back: red, 100–300 across and 100–200 down from the top; front: blue over its right half.
    const auto back = mac.window(Rect(100, 700, 200, 100), {1, 0, 0});
    const auto front = mac.window(Rect(200, 700, 200, 100), {0, 0, 1});
    ScreenWindowCapture capture(mac.server);

    const auto screens = capture.screens();
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens.front().frame, Rect(0, 0, 1440, 900));
    EXPECT_EQ(screens.front().backingScale, 2);
    const auto own = capture.ownWindows();
    ASSERT_TRUE(own);
    EXPECT_EQ(*own, (std::vector<WindowNumber>{WindowNumber(front->windowNumber()),
                                               WindowNumber(back->windowNumber())}));

    // Window-server points: 50 across and 80 down, 400 × 150.
    const auto image = capture.image(*own, Rect(50, 80, 400, 150));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 800);
    EXPECT_EQ(image->height(), 300);
    expectPixel(*image, 2 * 100, 2 * 70, {255, 255, 0, 0}); // the back window alone
    expectPixel(*image, 2 * 200, 2 * 70, {255, 0, 0, 255}); // the front one over it
    expectPixel(*image, 2 * 10, 2 * 70, {0, 0, 0, 0});      // Safari's window is not the app's
    expectPixel(*image, 2 * 100, 2 * 140, {0, 0, 0, 0});    // below both

    // Asked for the back window only, the front one is left out.
    const auto alone = capture.image({WindowNumber(back->windowNumber())}, Rect(50, 80, 400, 150));
    ASSERT_TRUE(alone);
    expectPixel(*alone, 2 * 200, 2 * 70, {255, 255, 0, 0});
    EXPECT_FALSE(capture.image(*own, Rect(50, 80, 0, 150)));
}

TEST(ScreenWindowCapture, TheRecorderFilmsAWindowOfTheEmulatedScreen) {
    EmulatedScreen mac;
    testkit::DemoRig rig;
    // A yellow window on the right half of a 160 × 120 region whose top is 200 down the screen.
    const auto window = mac.window(Rect(180, 580, 80, 120), {1, 0.8, 0.2});
    auto environment = rig.environment();
    environment.windows = std::make_shared<ScreenWindowCapture>(mac.server);
    const auto recorder =
        DemoRecorder::make(environment, rig.folder(), Rect(100, 580, 160, 120), 10, {{0, 0, 0.5, 1}});
    recorder->start();
    rig.scheduler.advance(0.5);
    recorder->finish("screen");

    const auto movie = media::testkit::readMovie(rig.folder() / "raw.mov");
    EXPECT_EQ(movie.width, 320);
    EXPECT_EQ(movie.height, 240);
    EXPECT_EQ(movie.pts.size(), 6u);
    ASSERT_EQ(movie.firstFrame.width(), 320);
    const auto pixel = [&](int x, int y) {
        const auto p = movie.firstFrame.pixel(x, y);
        return std::array<int, 3>{int(media::redOf(p)), int(media::greenOf(p)), int(media::blueOf(p))};
    };
    const auto near = [](std::array<int, 3> got, std::array<int, 3> want) {
        for (int i = 0; i < 3; ++i) {
            if (std::abs(got[i] - want[i]) > 10) {
                return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(near(pixel(40, 120), {0, 0, 128})) << "the backdrop where no window is";
    EXPECT_TRUE(near(pixel(240, 120), {255, 204, 51})) << "the app's window";
}

TEST(ScreenWindowCapture, ATaggedViewIsWhereTheLastFrameShowedItAndAClickGoesThere) {
    EmulatedScreen mac;
    testkit::DemoRig rig;
    namespace ui = platform::ui;
    // A titled window; its content 300 × 200 at (200, 500) in AppKit's space, a button of 120 × 40
    // centred in it, tagged with a name that has a slash in it. The window is taller by its title bar, above
    // the content.
    auto window =
        std::make_shared<screen::Window>(mac.server, Rect(200, 500, 300, 200), screen::StyleMask::titled);
    window->setContentView([] {
        return ui::View(demoAnchor(ui::Button("Go", [] {}).frame(120, 40), "toolbar/go"))
            .frame(ui::FrameLimits{.maxWidth = ui::infinity, .maxHeight = ui::infinity});
    });
    window->orderFrontRegardless();
    auto environment = rig.environment();
    environment.windows = std::make_shared<ScreenWindowCapture>(mac.server);
    const auto recorder = DemoRecorder::make(environment, rig.folder(), Rect(0, 0, 1440, 900), 10, {});

    EXPECT_FALSE(DemoAnchors::shared().frames.contains("toolbar/go")) << "nothing is reported before a frame";
    recorder->start();
    ASSERT_TRUE(DemoAnchors::shared().frames.contains("toolbar/go"));
    EXPECT_EQ(DemoAnchors::shared().frames["toolbar/go"], Rect(290, 580, 120, 40));

    // The window moves 100 to the right: the next frame reports the button there.
    window->setFrameOrigin({window->frame().minX() + 100, window->frame().minY()});
    rig.scheduler.advance(0.1);
    EXPECT_EQ(DemoAnchors::shared().frames["toolbar/go"], Rect(390, 580, 120, 40));

    rig.run([&](auto done) { recorder->click("toolbar/go", 0.2, done); });
    EXPECT_EQ(recorder->cursor(), (base::Point{450, 600}));
    EXPECT_EQ(rig.out.str(), "");
}

} // namespace
} // namespace ostrel
