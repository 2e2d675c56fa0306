// A titled window is kept on its screen's visible frame (the screen below its menu bar) when it
// opens, when it grows and when the displays change; borderless panels go where they are put.
#include "Platform/UI/View.hpp"
#include "ScreenFixture.hpp"

#include <algorithm>
#include <gtest/gtest.h>

using namespace screentest;

namespace {

// A desk whose one display is `width` × `height`, the Dock hidden unless asked for.
HostState deskOf(double width, double height, bool dock = false) {
    HostState state = twoAppDesk();
    state.displays.front().frame = Rect(0, 0, width, height);
    state.setPreference(platform::host::dockDomain, "autohide", !dock);
    return state;
}

std::shared_ptr<Window> titled(WindowServer& server, Rect contentRect) {
    return std::make_shared<Window>(server, contentRect, StyleMask::titled | StyleMask::closable);
}

// AppKit's frame of a window with this frame in the displays' space.
Rect appKit(ScreenFixture& f, Rect displayFrame) {
    return flipped(displayFrame, f.server.primaryHeight());
}

TEST(FrameConstraint, AWindowOpensOnTheVisibleFrameOfItsScreen) {
    ScreenFixture f(deskOf(1280, 720));
    // Centred on the whole 1280 × 720 screen, a 688-point window's title bar lies under the menu bar.
    const auto settings = titled(f.server, Rect(310, 16, 660, 660));
    ASSERT_EQ(settings->displayFrame(), Rect(310, 16, 660, 688));
    settings->makeKeyAndOrderFront();
    EXPECT_EQ(settings->displayFrame(), Rect(310, 24, 660, 688));
    const auto& windows = f.host->state().windows;
    const auto record = std::find_if(windows.begin(), windows.end(),
                                     [&](const auto& w) { return w.number == settings->windowNumber(); });
    ASSERT_NE(record, windows.end());
    EXPECT_EQ(record->bounds, Rect(310, 24, 660, 688)) << "the window list";

    // Closed, moved off the screen and shown again: it opens on it.
    settings->close();
    settings->setFrame(appKit(f, Rect(1140, 650, 660, 688)));
    settings->orderFront();
    EXPECT_EQ(settings->displayFrame(), Rect(620, 32, 660, 688));

    // A borderless panel covering the whole screen stays where it is put.
    const auto cover = f.panel(Rect(0, 0, 1280, 720), WindowLevel::screenSaver);
    cover->orderFrontRegardless();
    EXPECT_EQ(cover->displayFrame(), Rect(0, 0, 1280, 720));
}

// The visible frame leaves out the menu bar, and the Dock where it shows: at the foot of the
// primary display, not on a second one.
TEST(FrameConstraint, WindowsAreKeptAboveTheDockWhileItShows) {
    ScreenFixture f(deskOf(1280, 720, true));
    f.host->change([](HostState& state) {
        auto second = state.displays.front();
        second.id += 1;
        second.frame = Rect(1280, 0, 1920, 1080);
        state.displays.push_back(second);
    });
    EXPECT_EQ(f.server.visibleFrame(Rect(100, 100, 10, 10)), Rect(0, 24, 1280, 632))
        << "60-point tiles, 4 below";
    EXPECT_EQ(f.server.visibleFrame(Rect(1500, 100, 10, 10)), Rect(1280, 24, 1920, 1056));
    EXPECT_EQ(f.server.menuArea(Rect(100, 100, 10, 10)), Rect(0, 24, 1280, 696)) << "menus go over the Dock";

    const auto window = titled(f.server, Rect(430, 0, 420, 472));
    ASSERT_EQ(window->displayFrame(), Rect(430, 220, 420, 500)) << "its foot on the screen's, under the Dock";
    window->orderFront();
    EXPECT_EQ(window->displayFrame(), Rect(430, 156, 420, 500));

    f.host->change(
        [](HostState& state) { state.setPreference(platform::host::dockDomain, "autohide", true); });
    EXPECT_EQ(f.server.visibleFrame(Rect(100, 100, 10, 10)), Rect(0, 24, 1280, 696));
}

TEST(FrameConstraint, AGrowingWindowKeepsItsFootOnTheScreenAndIsCutToIt) {
    ScreenFixture f(deskOf(1280, 720));
    double contentHeight = 100;
    // Full-size content whose fitting height a test sets; what does not fit scrolls.
    const auto window =
        std::make_shared<Window>(f.server, Rect(0, 0, 420, 1),
                                 StyleMask::titled | StyleMask::closable | StyleMask::fullSizeContentView);
    window->setContentView([&] {
        return platform::ui::ScrollView(platform::ui::Axis::vertical,
                                        platform::ui::Rectangle().frame(420, contentHeight));
    });
    window->fitHeightToContent(true);
    window->makeKeyAndOrderFront();
    EXPECT_EQ(window->displayFrame(), Rect(430, 310, 420, 100)) << "centred";

    // Grown to 500: its top edge kept would put its foot at 810, so it moves up.
    contentHeight = 500;
    window->fitHeightToContent(false);
    EXPECT_EQ(window->displayFrame(), Rect(430, 220, 420, 500));

    // Taller than the screen below the menu bar: cut to it, the content offered that height.
    contentHeight = 1400;
    window->fitHeightToContent(false);
    EXPECT_EQ(window->displayFrame(), Rect(430, 24, 420, 696));
    EXPECT_EQ(window->contentHost()->update().height, 696);
    EXPECT_TRUE(window->contentHost()->scroll({210, 300}, 0, 100)) << "the content scrolls";

    // Shrunk, it stays where it is.
    contentHeight = 200;
    window->fitHeightToContent(false);
    EXPECT_EQ(window->displayFrame(), Rect(430, 24, 420, 200));
}

TEST(FrameConstraint, WhenTheDisplaysChangeTitledWindowsMoveOntoThem) {
    ScreenFixture f(deskOf(2560, 1440));
    const auto settings = titled(f.server, Rect(950, 376, 660, 660));
    settings->makeKeyAndOrderFront();
    const auto about = titled(f.server, Rect(1140, 650, 280, 112));
    about->orderFront();
    about->close();
    const auto cover = f.panel(Rect(0, 0, 2560, 1440), WindowLevel::screenSaver);
    cover->orderFrontRegardless();
    ASSERT_EQ(settings->displayFrame(), Rect(950, 376, 660, 688));

    // Changes that leave the displays as they are move nothing.
    f.server.setNeedsDisplay();
    EXPECT_EQ(settings->displayFrame(), Rect(950, 376, 660, 688));

    f.host->change([](HostState& state) { state.displays.front().frame = Rect(0, 0, 1280, 720); });
    f.server.setNeedsDisplay(); // as the app's watcher does once it has read the change
    EXPECT_EQ(settings->displayFrame(), Rect(620, 32, 660, 688));
    EXPECT_EQ(settings->frame(), Rect(620, 0, 660, 688)) << "AppKit's frame, from the new primary";
    EXPECT_EQ(cover->displayFrame(), Rect(0, 0, 2560, 1440)) << "a borderless panel is left to its owner";
    EXPECT_EQ(about->displayFrame(), Rect(1140, 650, 280, 140)) << "closed: moved when it opens";
    about->orderFront();
    EXPECT_EQ(about->displayFrame(), Rect(1000, 580, 280, 140));

    // Moved onto a second screen, which then goes away: onto the one left.
    f.host->change([](HostState& state) {
        auto second = state.displays.front();
        second.id += 1;
        second.frame = Rect(1280, 0, 1920, 1080);
        state.displays.push_back(second);
    });
    f.server.setNeedsDisplay();
    settings->setFrame(appKit(f, Rect(2000, 300, 660, 688)));
    EXPECT_EQ(settings->displayFrame(), Rect(2000, 300, 660, 688));
    f.host->change([](HostState& state) { state.displays.back().online = false; });
    f.server.setNeedsDisplay();
    EXPECT_EQ(settings->displayFrame(), Rect(620, 32, 660, 688));
}

} // namespace
