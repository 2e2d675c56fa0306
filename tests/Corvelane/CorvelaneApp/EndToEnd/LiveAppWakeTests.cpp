// The built app on an emulated Mac that sleeps and wakes, and that other processes post
// distributed notifications on.
#include "LiveAppRig.hpp"
#include "ShowChecks.hpp"

#include <csignal>
#include <gtest/gtest.h>

namespace corvelane {
namespace {

using testkit::describe;
using testkit::LiveAppRig;
using testkit::sheetNumber;
using testkit::showIsOnTheMac;
using testkit::waitUntilPutBack;

constexpr const char* cue = "app.ostrel.corvelane.cue";

// Longer than the stop delay: what the app would do about a share gone, it has done by then.
constexpr double pastTheStopDelay = 4.5;

TEST(LiveAppWake, AShareGoneWhileTheMacSleptEndsTheShowAtWake) {
    LiveAppRig rig;
    const auto before = rig.userVisible();
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    rig.startSharing();
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return showIsOnTheMac(rig); }, LiveAppRig::settleTime))
        << describe(rig);

    rig.host({"sleep"});
    rig.stopSharing();
    // Asleep, the app runs nothing: the show is still up however long the Mac sleeps.
    EXPECT_FALSE(LiveAppRig::waitUntil([&] { return !showIsOnTheMac(rig); }, pastTheStopDelay))
        << describe(rig);

    rig.host({"wake"});
    ASSERT_TRUE(waitUntilPutBack(rig, before)) << rig.userVisible().dump(1);
    EXPECT_EQ(sheetNumber(rig, 1)["reason"], "captureEnded");
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

TEST(LiveAppWake, AShareStillThereAtWakeKeepsTheShowUntilItEnds) {
    LiveAppRig rig;
    const auto before = rig.userVisible();
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    rig.startSharing();
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return showIsOnTheMac(rig); }, LiveAppRig::settleTime))
        << describe(rig);

    rig.host({"sleep"});
    rig.host({"wake"});
    EXPECT_FALSE(LiveAppRig::waitUntil([&] { return !showIsOnTheMac(rig); }, pastTheStopDelay))
        << describe(rig);

    // The share ends right after a wake, before detection could have seen it anew: the show still
    // ends after the stop delay.
    rig.host({"sleep"});
    rig.host({"wake"});
    rig.stopSharing();
    ASSERT_TRUE(waitUntilPutBack(rig, before)) << rig.userVisible().dump(1);
    EXPECT_EQ(sheetNumber(rig, 1)["reason"], "captureEnded");
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

TEST(LiveAppNotifications, TheCueNotificationFromAnyProcessActsOnItsWord) {
    LiveAppRig rig;
    const auto before = rig.userVisible();
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));

    rig.host({"notify", cue, "start"});
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return showIsOnTheMac(rig); }, LiveAppRig::settleTime))
        << describe(rig);
    // Extending is no toggle: the show goes on (the quarter hour it adds shows only in the menu bar).
    rig.host({"notify", cue, "EXTEND"});
    EXPECT_FALSE(LiveAppRig::waitUntil([&] { return !showIsOnTheMac(rig); }, 2)) << describe(rig);
    rig.host({"notify", cue, "stop"});
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return rig.userVisible() == before; }, LiveAppRig::settleTime));
    EXPECT_EQ(sheetNumber(rig, 1)["how"], "Cued by another app");

    // Another name is not the app's; an empty word, like any other, toggles the show.
    rig.host({"notify", "app.example.other", "start"});
    rig.host({"notify", cue, ""});
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return showIsOnTheMac(rig); }, LiveAppRig::settleTime))
        << describe(rig);
    rig.host({"notify", cue});
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return rig.userVisible() == before; }, LiveAppRig::settleTime));
    EXPECT_EQ(sheetNumber(rig, 2)["reason"], "stopped");

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

} // namespace
} // namespace corvelane
