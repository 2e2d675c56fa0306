// The glyph in the menu bar reached from outside as the README shows: its place and title read
// from `corvelane-host list`, ⌥-clicked to start a show and ⌥-clicked again to stop it.
#include "LiveAppRig.hpp"
#include "ShowChecks.hpp"

#include <csignal>
#include <gtest/gtest.h>

namespace corvelane {
namespace {

using testkit::describe;
using testkit::LiveAppRig;
using testkit::ourWindowAtLayer;
using testkit::sheetNumber;
using testkit::showIsOnTheMac;
using testkit::waitUntilPutBack;

// ⌥-clicks the middle of the glyph where `corvelane-host list` says it is now.
void optionClickTheGlyph(LiveAppRig& rig) {
    const auto frame = rig.listedStatusItem().value("frame", std::vector<double>{});
    ASSERT_EQ(frame.size(), 4u) << rig.listedStatusItem().dump();
    rig.host({"click", "--option", std::to_string(static_cast<int>(frame[0] + frame[2] / 2)),
              std::to_string(static_cast<int>(frame[1] + frame[3] / 2))});
}

TEST(LiveAppStatusItem, OptionClickingTheGlyphStartsAShowAndOptionClickingAgainStopsIt) {
    LiveAppRig rig;
    const auto before = rig.userVisible();
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return rig.listedStatusItem().contains("frame"); }, 10))
        << rig.listedStatusItem().dump();
    EXPECT_EQ(rig.listedStatusItem()["title"], "");

    optionClickTheGlyph(rig);
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return showIsOnTheMac(rig); }, 10)) << describe(rig);
    // The title counts the show's time up, as the bar draws it.
    ASSERT_TRUE(LiveAppRig::waitUntil(
        [&] { return rig.listedStatusItem().value("title", "").rfind(" 0:0", 0) == 0; }, 10))
        << rig.listedStatusItem().dump();
    EXPECT_FALSE(ourWindowAtLayer(rig, 101)); // no dropdown: a ⌥-click only starts the show

    optionClickTheGlyph(rig);
    ASSERT_TRUE(waitUntilPutBack(rig, before)) << rig.userVisible().dump(1);
    EXPECT_EQ(sheetNumber(rig, 1)["how"], "Started with ⌥-click");
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return rig.listedStatusItem()["title"] == ""; }, 10));
    EXPECT_FALSE(ourWindowAtLayer(rig, 101));

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

} // namespace
} // namespace corvelane
