// The menu bar's items where the user ⌘-drags them, through corvelane-host as the divider's tooltip
// asks: another app's item taken left of the divider stays there at the next launch and goes out
// of sight with the divider when it collapses; the glyph keeps the place it was dragged to.
#include "LiveAppRig.hpp"

#include <csignal>
#include <gtest/gtest.h>

namespace corvelane {
namespace {

using testkit::LiveAppRig;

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
        10))
        << listedItems(rig);

    // ⌘-dragged onto the divider's left half, it goes left of the divider.
    const auto divider = *rig.listedFrame("CorvelaneDivider");
    commandDrag(rig, *rig.listedFrame("Sun"), {divider.minX() + 2, divider.midY()});
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return leftOf(rig, "Sun", "CorvelaneDivider"); }, 10));

    // The next launch puts the app's items back right of it.
    relaunch(rig);
    ASSERT_TRUE(LiveAppRig::waitUntil(
        [&] {
            return leftOf(rig, "Sun", "CorvelaneDivider") && leftOf(rig, "CorvelaneDivider", "CorvelaneMain");
        },
        10));
    rig.screenshot("live-menubar-dragged-left-of-the-divider.png");

    // A click on the divider collapses it: too long for the bar, it shows nowhere, nor does the
    // item left of it; the glyph still shows.
    rig.clickOn(*rig.listedFrame("CorvelaneDivider"));
    ASSERT_TRUE(LiveAppRig::waitUntil(
        [&] {
            return !rig.listedStatusItem("Sun").is_null() && !rig.listedFrame("Sun") &&
                   !rig.listedFrame("CorvelaneDivider");
        },
        10));
    EXPECT_TRUE(rig.listedFrame("CorvelaneMain"));
    rig.screenshot("live-menubar-collapsed-after-the-drag.png");
    // The tidy switch turned off brings both back.
    ASSERT_EQ(rig.run(CORVELANE_APP, {"corvelane://switch/tidyMenuBar/off"}), 0);
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return leftOf(rig, "Sun", "CorvelaneDivider"); }, 10));

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

TEST(LiveAppMenuBarPlaces, TheGlyphKeepsThePlaceItWasDraggedTo) {
    LiveAppRig rig;
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return rig.listedFrame("CorvelaneMain").has_value(); }, 10));
    // The rightmost item: first in the host's list, which runs right to left.
    const auto glyphAtTheRightEnd = [&] {
        const auto& items = rig.state().statusItems;
        return !items.empty() && items.front().ownerPID == rig.pid() &&
               items.front().autosaveName == "CorvelaneMain" && items.front().frame;
    };
    ASSERT_FALSE(glyphAtTheRightEnd());

    // Dropped over the clock, it goes right of every other item.
    const double right = rig.state().displays.front().frame.maxX();
    commandDrag(rig, *rig.listedFrame("CorvelaneMain"), {right - 12, 12});
    ASSERT_TRUE(LiveAppRig::waitUntil(glyphAtTheRightEnd, 10)) << listedItems(rig);

    relaunch(rig);
    EXPECT_TRUE(LiveAppRig::waitUntil(glyphAtTheRightEnd, 10)) << listedItems(rig);

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

} // namespace
} // namespace corvelane
