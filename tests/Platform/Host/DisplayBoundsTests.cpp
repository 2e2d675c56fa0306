/*
 * Checks how the in-memory host places other apps' windows after a display change, as well as the
 * Dock's frame and the display mode that every reader reports. Each case adds a window with
 * addWindow, applies one change through host->change, and compares the window's bounds with where
 * it should land: the visible frame of the nearest online display, below the menu bar at 24 and,
 * on the main display, above the Dock.
 */
#include "Platform/Host/DisplayServices.hpp"
#include "Platform/Host/Host.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace platform::host;
namespace pid = emulatedPID;
using base::Rect;

namespace {

// The fresh Mac's 2560 × 1440 display with a 1920 × 1080 one plugged in to its right.
HostState twoDisplays() {
    // The second display starts at x 2560, just right of the first one's 2560-wide frame, and has
    // one current 1920 × 1080 mode at 60.
    auto state = HostState::fresh();
    DisplayRecord second;
    second.id = 2;
    second.frame = Rect(2560, 0, 1920, 1080);
    second.modes = {{1, 1920, 1080, 1920, 1080, 60, true}};
    second.currentModeID = 1;
    state.displays.push_back(second);
    return state;
}

// The test process's own pid plays this app, whose windows and per-app mode the host handles apart
// from other apps.
std::int32_t selfPID() {
    return static_cast<std::int32_t>(::getpid());
}

} // namespace

// Onto the visible frame of the nearest display: below its menu bar and, on the main display
// while the Dock shows, above the Dock (1920 × 1080: from 24 to 1016).
TEST(DisplayBounds, WindowsLeftOffEveryDisplayGoOntoOne) {
    using Change = std::function<void(HostState&)>;
    // With mode 3, the first display is 1920 wide and its visible frame runs from 24 to 1016. A
    // 60-high window at y 1300 moves to 1016 − 60 = 956, and one at x 2000 that is 400 wide moves
    // to 1920 − 400 = 1520.
    const Change toFullHD = [](HostState& s) { s.displays.front().currentModeID = 3; };
    // Mode 5 gives a display 1280 wide, with a visible frame from 24 to 656 while the Dock shows
    // and to 720 when it hides. A 1000-wide window at x 1400 goes to 1280 − 1000 = 280, and its
    // 900 height is cut to 632 or 696.
    const Change to720 = [](HostState& s) { s.displays.front().currentModeID = 5; };
    const Change to720DockHidden = [](HostState& s) {
        s.displays.front().currentModeID = 5;
        s.setPreference(dockDomain, "autohide", true);
    };
    // A mode set only for this pid still bounds other apps' windows.
    const Change toFullHDForThisApp = [](HostState& s) { s.displays.front().appMode = {selfPID(), 2}; };
    const Change unplugSecond = [](HostState& s) { s.display(2)->online = false; };
    const Change handAlertVolume = [](HostState& s) { s.alertVolume = 10; };
    struct Case {
        const char* name;
        Rect window;
        Change change;
        Rect expected;
    };
    // A window nearer the second display goes to its left edge at 2560 and up to 1080 − 200 = 880.
    // A window on the unplugged display goes to the main one at 2560 − 800 = 1760. A window partly
    // on a display stays put, and a change that touches no display moves nothing.
    const std::vector<Case> cases = {
        {"below the new height: above the Dock", Rect(980, 1300, 600, 60), toFullHD, Rect(980, 956, 600, 60)},
        {"below the height of an app's own mode", Rect(980, 1300, 600, 60), toFullHDForThisApp,
         Rect(980, 956, 600, 60)},
        {"past the new width", Rect(2000, 100, 400, 300), toFullHD, Rect(1520, 100, 400, 300)},
        {"below, larger than the display: cut to its visible frame", Rect(100, 1200, 2400, 1300), toFullHD,
         Rect(0, 24, 1920, 992)},
        {"taller than the screen left: its title bar below the menu bar", Rect(1400, 800, 1000, 900), to720,
         Rect(280, 24, 1000, 632)},
        {"the Dock hidden", Rect(1400, 800, 1000, 900), to720DockHidden, Rect(280, 24, 1000, 696)},
        {"nearer the other display", Rect(2000, 1100, 800, 200), toFullHD, Rect(2560, 880, 800, 200)},
        {"still partly on the display", Rect(1800, 1000, 400, 300), toFullHD, Rect(1800, 1000, 400, 300)},
        {"on a display unplugged", Rect(3000, 200, 800, 600), unplugSecond, Rect(1760, 200, 800, 600)},
        {"off every display, no display changed", Rect(3000, 2000, 100, 100), handAlertVolume,
         Rect(3000, 2000, 100, 100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto host = Host::inMemory(twoDisplays());
        std::int64_t number = 0;
        host->change([&](HostState& s) {
            // addWindow returns the window's number, which the case uses to find the window again
            // after the change.
            number = s.addWindow({0, pid::safari, "Safari", 0, c.window, 1.0});
        });
        host->change(c.change);
        const auto& windows = host->state().windows;
        const auto found = std::find_if(windows.begin(), windows.end(),
                                        [number](const auto& w) { return w.number == number; });
        ASSERT_NE(found, windows.end());
        EXPECT_EQ(found->bounds, c.expected);
    }
}

TEST(DisplayBounds, ThisAppsOwnWindowsAreLeftToIt) {
    auto host = Host::inMemory();
    // This app's panel keeps its frame below the new height after the mode change.
    const WindowRecord panel{5000, selfPID(), "Corvelane", 0, Rect(980, 1300, 600, 60), 1.0, true};
    host->change([&](HostState& s) { s.windows.push_back(panel); });
    host->change([](HostState& s) { s.displays.front().currentModeID = 3; });
    EXPECT_EQ(host->state().windows.back(), panel);
}

TEST(DisplayBounds, EveryReaderSeesTheModeInEffect) {
    auto host = Host::inMemory();
    DisplayServices displays(*host);
    // Configuring display 1 for this app only still changes the frame seen by host state, bounds()
    // and screens().
    auto configuration = displays.beginConfiguration();
    ASSERT_TRUE(configuration);
    ASSERT_TRUE(displays.configureDisplay(*configuration, 1, {2, 1920, 1080, 3840, 2160, 60, true}));
    ASSERT_TRUE(displays.completeConfiguration(*configuration, ConfigureOption::forAppOnly));
    const Rect fullHD(0, 0, 1920, 1080);
    EXPECT_EQ(host->state().displays.front().frame, fullHD); // what `corvelane-host list` prints
    EXPECT_EQ(displays.bounds(1), fullHD);
    EXPECT_EQ(displays.screens().front().frame, fullHD);
}

TEST(DisplayBounds, TheDockKeepsToTheFootOfTheMainDisplay) {
    auto host = Host::inMemory();
    const auto dockFrame = [&host] {
        for (const auto& window : host->state().windows) {
            if (window.ownerPID == pid::dock) { // the Dock
                return window.bounds;
            }
        }
        return std::optional<Rect>();
    };
    // The Dock stays 72 high along the full width of the main display's foot: y = 1080 − 72 = 1008
    // at mode 3 and 1440 − 72 = 1368 at mode 1.
    host->change([](HostState& s) { s.displays.front().currentModeID = 3; });
    EXPECT_EQ(dockFrame(), Rect(0, 1008, 1920, 72));
    host->change([](HostState& s) { s.displays.front().currentModeID = 1; });
    EXPECT_EQ(dockFrame(), Rect(0, 1368, 2560, 72));
}
