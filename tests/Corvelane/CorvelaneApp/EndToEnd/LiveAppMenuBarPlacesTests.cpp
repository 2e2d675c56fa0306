// The menu bar's items where the user ⌘-drags them, through corvelane-host as the divider's tooltip
// asks: another app's item taken left of the divider stays there at the next launch and goes out
// of sight with the divider when it collapses; the glyph keeps the place it was dragged to, never
// right of the system's items, and never goes out of sight with its own divider. The dropdown open
// under the glyph among other apps' items follows it when the screen shrinks, or closes with it.
#include "LiveAppRig.hpp"

#include <csignal>
#include <gtest/gtest.h>

namespace corvelane {
namespace {

using testkit::LiveAppRig;

constexpr std::int64_t popUpMenuLevel = 101;

std::string listedItems(LiveAppRig& rig) {
    return platform::host::encodeState(rig.state())["statusItems"].dump();
}

// Whether both items show, `left` to the left of `right`.
bool leftOf(LiveAppRig& rig, const std::string& left, const std::string& right) {
    const auto a = rig.listedFrame(left);
    const auto b = rig.listedFrame(right);
    return a && b && a->maxX() <= b->minX() + 0.5;
}

// Holding ⌘, from the middle of the item to `to`.
void commandDrag(LiveAppRig& rig, const base::Rect& item, base::Point to) {
    const auto text = [](double value) { return std::to_string(static_cast<int>(value)); };
    rig.host({"drag", "--command", text(item.midX()), text(item.midY()), text(to.x), text(to.y)});
}

void relaunch(LiveAppRig& rig) {
    rig.signal(SIGTERM);
    ASSERT_EQ(rig.waitForExit(), 0);
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
}

TEST(LiveAppMenuBarPlaces, AnItemDraggedLeftOfTheDividerStaysThereAfterARelaunchAndCollapsesAway) {
    LiveAppRig rig;
    // Another app's item, in the bar before the app starts: the app's items enter left of it.
    const std::string weather = rig.host({"app", "run", "app.example.weather", "Weather"});
    rig.host({"statusitem", "add", weather, "Sun"});
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    ASSERT_TRUE(LiveAppRig::waitUntil(
        [&] {
            return leftOf(rig, "CorvelaneDivider", "CorvelaneMain") && leftOf(rig, "CorvelaneMain", "Sun");
        },
        LiveAppRig::settleTime))
        << listedItems(rig);

    // ⌘-dragged onto the divider's left half, it goes left of the divider.
    const auto divider = *rig.listedFrame("CorvelaneDivider");
    commandDrag(rig, *rig.listedFrame("Sun"), {divider.minX() + 2, divider.midY()});
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return leftOf(rig, "Sun", "CorvelaneDivider"); },
                                      LiveAppRig::settleTime));

    // The next launch puts the app's items back right of it.
    relaunch(rig);
    ASSERT_TRUE(LiveAppRig::waitUntil(
        [&] {
            return leftOf(rig, "Sun", "CorvelaneDivider") && leftOf(rig, "CorvelaneDivider", "CorvelaneMain");
        },
        LiveAppRig::settleTime));
    rig.screenshot("live-menubar-dragged-left-of-the-divider.png");

    // A click on the divider collapses it: too long for the bar, it shows nowhere, nor does the
    // item left of it; the glyph still shows.
    rig.clickOn(*rig.listedFrame("CorvelaneDivider"));
    ASSERT_TRUE(LiveAppRig::waitUntil(
        [&] {
            return !rig.listedStatusItem("Sun").is_null() && !rig.listedFrame("Sun") &&
                   !rig.listedFrame("CorvelaneDivider");
        },
        LiveAppRig::settleTime));
    EXPECT_TRUE(rig.listedFrame("CorvelaneMain"));
    rig.screenshot("live-menubar-collapsed-after-the-drag.png");
    // The tidy switch turned off brings both back.
    ASSERT_EQ(rig.run(CORVELANE_APP, {"corvelane://switch/tidyMenuBar/off"}), 0);
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return leftOf(rig, "Sun", "CorvelaneDivider"); },
                                      LiveAppRig::settleTime));

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

// Whether the item named `autosaveName` shows right of every other app's item and left of the
// system's items (Spotlight, Control Center), which no app owns: first after those in the host's
// list, which runs right to left.
bool rightOfEveryOtherAppsItem(LiveAppRig& rig, const std::string& autosaveName) {
    const auto& items = rig.state().statusItems;
    const auto first =
        std::find_if(items.begin(), items.end(), [](const auto& item) { return item.ownerPID; });
    return first - items.begin() == 2 && first->autosaveName == autosaveName && first->frame;
}

// Over the clock at the right end of the menu bar.
base::Point overTheClock(LiveAppRig& rig) {
    return {rig.state().displays.front().frame.maxX() - 12, 12};
}

TEST(LiveAppMenuBarPlaces, TheGlyphKeepsThePlaceItWasDraggedTo) {
    LiveAppRig rig;
    const std::string weather = rig.host({"app", "run", "app.example.weather", "Weather"});
    rig.host({"statusitem", "add", weather, "Sun"});
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return rig.listedFrame("CorvelaneMain").has_value(); },
                                      LiveAppRig::settleTime));
    const auto glyphAtTheRightEnd = [&] { return rightOfEveryOtherAppsItem(rig, "CorvelaneMain"); };
    ASSERT_FALSE(glyphAtTheRightEnd());

    // Dropped over the clock, it goes right of every other app's item, and stops left of the
    // system's.
    commandDrag(rig, *rig.listedFrame("CorvelaneMain"), overTheClock(rig));
    ASSERT_TRUE(LiveAppRig::waitUntil(glyphAtTheRightEnd, 10)) << listedItems(rig);

    relaunch(rig);
    EXPECT_TRUE(LiveAppRig::waitUntil(glyphAtTheRightEnd, 10)) << listedItems(rig);

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

// However the user ⌘-drags the divider right of the glyph, onto it or over the clock, collapsing
// it leaves the glyph in the menu bar, where a click on it opens the dropdown.
TEST(LiveAppMenuBarPlaces, TheGlyphStaysClickableAfterItsDividerIsDraggedRightOfItAndCollapsed) {
    struct Case {
        const char* what;
        std::function<base::Point(LiveAppRig&)> dropAt;
        const char* shot; // the screenshot's name
    };
    const Case cases[] = {
        {"onto the glyph's right half",
         [](LiveAppRig& rig) {
             const auto glyph = *rig.listedFrame("CorvelaneMain");
             return base::Point{glyph.maxX() - 2, glyph.midY()};
         },
         "onto-the-glyph"},
        {"over the clock", overTheClock, "over-the-clock"},
    };
    LiveAppRig rig;
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(LiveAppRig::waitUntil([&] { return leftOf(rig, "CorvelaneDivider", "CorvelaneMain"); },
                                          LiveAppRig::settleTime))
            << listedItems(rig);
        commandDrag(rig, *rig.listedFrame("CorvelaneDivider"), c.dropAt(rig));
        ASSERT_TRUE(LiveAppRig::waitUntil([&] { return leftOf(rig, "CorvelaneMain", "CorvelaneDivider"); },
                                          LiveAppRig::settleTime))
            << listedItems(rig);
        EXPECT_TRUE(rightOfEveryOtherAppsItem(rig, "CorvelaneDivider")) << listedItems(rig);

        // A click on the divider collapses it: it leaves the bar, the glyph stays.
        rig.clickOn(*rig.listedFrame("CorvelaneDivider"));
        ASSERT_TRUE(LiveAppRig::waitUntil([&] { return !rig.listedFrame("CorvelaneDivider"); },
                                          LiveAppRig::settleTime));
        const auto glyph = rig.listedFrame("CorvelaneMain");
        ASSERT_TRUE(glyph) << listedItems(rig);
        rig.screenshot(std::string("live-menubar-collapsed-divider-dragged-") + c.shot + ".png");
        rig.clickOn(*glyph);
        EXPECT_TRUE(LiveAppRig::waitUntil([&] { return rig.ourWindow(popUpMenuLevel).has_value(); },
                                          LiveAppRig::settleTime));

        // Closed again, and the icons back through the tidy switch.
        rig.clickOn(*glyph);
        ASSERT_TRUE(
            LiveAppRig::waitUntil([&] { return !rig.ourWindow(popUpMenuLevel); }, LiveAppRig::settleTime));
        ASSERT_EQ(rig.run(CORVELANE_APP, {"corvelane://switch/tidyMenuBar/off"}), 0);
    }

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

// The dropdown open under the glyph among seven wide items of other apps, then the screen shrinks
// from 2560 × 1440 to 1280 × 720: with the glyph among them it has no room left in the bar and the
// dropdown closes with it; dropped over the clock it keeps its room, and the dropdown moves under
// it, whole between the menu bar and the Dock, as tall as that room lets it be.
TEST(LiveAppMenuBarPlaces,
     TheDropdownOverACrowdedBarClosesWithItsGlyphOrStaysWholeUnderItWhenTheScreenShrinks) {
    const auto wide = [](int n) { return "Another App's Wide Status Item " + std::to_string(n); };
    struct Case {
        const char* what;
        std::function<base::Point(LiveAppRig&)> dropAt;
        bool glyphShows; // on the small screen
    };
    const Case cases[] = {
        // Onto the left half of the second leftmost: six of them right of the glyph.
        {"among them",
         [&](LiveAppRig& rig) {
             const auto item = *rig.listedFrame(wide(6));
             return base::Point{item.minX() + 2, item.midY()};
         },
         false},
        {"over the clock", overTheClock, true},
    };
    // The 1280 × 720 screen below the menu bar and above the Dock.
    const base::Rect smallVisibleFrame(0, 24, 1280, 632);

    LiveAppRig rig;
    // In the bar before the app starts, each entering left of the last: the seventh is leftmost.
    for (int n = 1; n <= 7; ++n) {
        const std::string pid =
            rig.host({"app", "run", "app.example.maker" + std::to_string(n), "Maker " + std::to_string(n)});
        rig.host({"statusitem", "add", pid, wide(n)});
    }
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(rig.pickDisplayMode(2560, 1440));
        ASSERT_TRUE(LiveAppRig::waitUntil(
            [&] { return rig.listedFrame("CorvelaneMain") && rig.listedFrame(wide(7)); },
            LiveAppRig::settleTime))
            << listedItems(rig);
        const auto before = *rig.listedFrame("CorvelaneMain");
        commandDrag(rig, before, c.dropAt(rig));
        std::optional<base::Rect> glyph;
        ASSERT_TRUE(LiveAppRig::waitUntil(
            [&] { return (glyph = rig.listedFrame("CorvelaneMain")) && glyph->minX() > before.maxX(); },
            LiveAppRig::settleTime))
            << listedItems(rig);
        rig.clickOn(*glyph);
        std::optional<base::Rect> dropdown;
        ASSERT_TRUE(LiveAppRig::waitUntil(
            [&] { return (dropdown = rig.ourWindow(popUpMenuLevel)).has_value(); }, LiveAppRig::settleTime));
        ASSERT_GT(dropdown->height(), smallVisibleFrame.height()) << "it would fit the small screen anyway";

        ASSERT_TRUE(rig.pickDisplayMode(1280, 720));
        if (!c.glyphShows) {
            // The dropdown and the glyph's place reach the Mac's state one after the other.
            EXPECT_TRUE(LiveAppRig::waitUntil(
                [&] { return !rig.ourWindow(popUpMenuLevel) && !rig.listedFrame("CorvelaneMain"); },
                LiveAppRig::settleTime))
                << listedItems(rig);
            continue;
        }
        const auto wholeUnderTheGlyph = [&] {
            glyph = rig.listedFrame("CorvelaneMain");
            dropdown = rig.ourWindow(popUpMenuLevel);
            return glyph && glyph->maxX() <= 1280 && dropdown &&
                   dropdown->minY() == smallVisibleFrame.minY() &&
                   dropdown->minX() >= smallVisibleFrame.minX() &&
                   dropdown->maxX() <= smallVisibleFrame.maxX() &&
                   dropdown->maxY() <= smallVisibleFrame.maxY() && dropdown->minX() < glyph->midX() &&
                   glyph->midX() < dropdown->maxX();
        };
        ASSERT_TRUE(LiveAppRig::waitUntil(wholeUnderTheGlyph, 10))
            << "dropdown " << (dropdown ? dropdown->minX() : -1) << ", " << (dropdown ? dropdown->minY() : -1)
            << ", " << (dropdown ? dropdown->width() : -1) << " × " << (dropdown ? dropdown->height() : -1)
            << "; glyph at " << (glyph ? glyph->midX() : -1);
        // As tall as the room above the Dock lets it be: its middle scrolls.
        EXPECT_GT(dropdown->maxY(), smallVisibleFrame.maxY() - 20);
        rig.screenshot("live-dropdown-under-the-glyph-after-the-screen-shrank.png");
    }

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

} // namespace
} // namespace corvelane
