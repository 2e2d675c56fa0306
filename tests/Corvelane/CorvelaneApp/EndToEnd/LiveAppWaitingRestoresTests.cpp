// The built app while restores wait for a journal it cannot write (its data folder made immutable):
// a new show keeps what the last one left hidden and gets what the journal refused it once it can,
// a recovery that waits hands a live show what it wants, what the user turns back by hand stays,
// and each late put-back is told in the sheet of the show that left it waiting.
#include "LiveAppRig.hpp"
#include "ShowChecks.hpp"
#include "Support/Immutable.hpp"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

namespace corvelane {
namespace {

using testkit::describe;
using testkit::Immutable;
using testkit::launchIntoAShow;
using testkit::LiveAppRig;
using testkit::oneSheetStriking;
using testkit::outcomesOf;
using testkit::sheetEndedFor;
using testkit::showChanges;
using testkit::showIsOnTheMac;
using testkit::titleSeconds;
using testkit::waitUntilPutBack;

const std::string mailPID = std::to_string(platform::host::emulatedPID::mail);

bool mailHidden(LiveAppRig& rig) {
    const auto* mail = rig.state().app(platform::host::emulatedPID::mail);
    return mail && mail->hidden;
}

// Whether what a show hides stays hidden for `seconds`, looked at every 200 ms.
bool staysHidden(LiveAppRig& rig, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        const auto changes = showChanges(rig);
        if (!changes.at("other apps hidden") || !changes.at("dock hidden") || !changes.at("dark mode")) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return true;
}

// A show that went live and ended while the data folder could not be written: its restores wait.
class LiveAppWaitingRestores : public ::testing::Test {
protected:
    void SetUp() override {
        before = rig.userVisible();
        ASSERT_TRUE(launchIntoAShow(rig)) << describe(rig);
        locked.emplace(rig.support());
        if (!locked->held()) {
            GTEST_SKIP() << locked->error;
        }
        rig.stopSharing();
        ASSERT_TRUE(
            LiveAppRig::waitUntil([&] { return !titleSeconds(rig).has_value(); }, LiveAppRig::settleTime));
        ASSERT_TRUE(mailHidden(rig));
    }

    LiveAppRig rig;
    nlohmann::json before;
    // After the rig, so lifted before its folder goes.
    std::optional<Immutable> locked;
};

TEST_F(LiveAppWaitingRestores, ANewShowKeepsWhatTheLastLeftAndGetsWhatWasRefusedOnceItCan) {
    rig.startSharing();
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return titleSeconds(rig).has_value(); }, LiveAppRig::settleTime))
        << rig.output();
    EXPECT_FALSE(showChanges(rig).at("kept awake"));

    // Once the journal can record, the second show's plan is whole on the screen, and nothing it
    // hides comes back meanwhile.
    locked->lift();
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return showIsOnTheMac(rig); }, LiveAppRig::settleTime))
        << describe(rig);
    EXPECT_TRUE(staysHidden(rig, 3)) << describe(rig);

    rig.stopSharing();
    EXPECT_TRUE(waitUntilPutBack(rig, before)) << rig.userVisible().dump(1);
    nlohmann::json sheets;
    ASSERT_TRUE(
        LiveAppRig::waitUntil([&] { return (sheets = rig.runSheets()).size() == 2; }, LiveAppRig::settleTime))
        << sheets.dump(1);
    // The second show's sheet has its keep-awake made late in place of the refusal; the first's
    // strike ends with what the second put back for it.
    EXPECT_EQ(outcomesOf(sheets[0]["cues"], "keepAwake"), std::vector<std::string>{"applied"});
    EXPECT_FALSE(outcomesOf(sheets[0]["cues"], "appHidden").empty());
    for (const auto& outcome : outcomesOf(sheets[0]["cues"], "appHidden")) {
        EXPECT_EQ(outcome, "joined");
    }
    EXPECT_EQ(outcomesOf(sheets[1]["strike"], "darkMode"), (std::vector<std::string>{"failed", "restored"}));
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

TEST_F(LiveAppWaitingRestores, WhatTheUserTurnsBackByHandMeanwhileStays) {
    rig.host({"set", "dark-mode", "off"});
    rig.host({"app", "unhide", mailPID});
    // The user takes some seconds before changing their mind (the app looks every second).
    std::this_thread::sleep_for(std::chrono::seconds(5));
    rig.host({"set", "dark-mode", "on"});
    rig.host({"app", "hide", mailPID});

    locked->lift();
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return !rig.journalExists(); }, LiveAppRig::settleTime));
    EXPECT_TRUE(showChanges(rig).at("dark mode"));
    EXPECT_TRUE(mailHidden(rig));
    EXPECT_FALSE(showChanges(rig).at("dock hidden"));
    const auto sheet = oneSheetStriking(rig, "darkMode", 2);
    ASSERT_FALSE(sheet.is_null()) << rig.runSheets().dump(1);
    EXPECT_EQ(outcomesOf(sheet["strike"], "darkMode"), (std::vector<std::string>{"failed", "leftAlone"}));
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

// Killed mid-show and started again on a folder it cannot write, while the share goes on: once the
// recovery can run, the live show takes up what the killed run changed as it is, with its whole
// plan on the screen, and puts the Mac back as it was before either when it ends.
TEST(LiveAppWaitingRecovery, ALiveShowTakesUpWhatTheKilledRunLeft) {
    LiveAppRig rig;
    const auto before = rig.userVisible();
    ASSERT_TRUE(launchIntoAShow(rig)) << describe(rig);
    rig.signal(SIGKILL);
    ASSERT_EQ(rig.waitForExit(), 128 + SIGKILL);
    Immutable locked(rig.support());
    if (!locked.held()) {
        GTEST_SKIP() << locked.error;
    }
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid())) << rig.output();
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return titleSeconds(rig).has_value(); }, LiveAppRig::settleTime))
        << rig.output();

    locked.lift();
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return showIsOnTheMac(rig) && rig.state().doNotDisturb; },
                                      LiveAppRig::settleTime))
        << describe(rig);
    EXPECT_TRUE(staysHidden(rig, 3)) << describe(rig);
    EXPECT_TRUE(rig.state().doNotDisturb);

    rig.stopSharing();
    EXPECT_TRUE(waitUntilPutBack(rig, before)) << rig.userVisible().dump(1);
    nlohmann::json sheets;
    ASSERT_TRUE(
        LiveAppRig::waitUntil([&] { return !(sheets = rig.runSheets()).empty(); }, LiveAppRig::settleTime));
    const auto show = sheetEndedFor(sheets, "captureEnded");
    ASSERT_FALSE(show.is_null()) << sheets.dump(1);
    for (const auto& cue : show["cues"]) {
        EXPECT_FALSE(cue["outcome"].contains("failed")) << cue.dump();
    }
    // Each change is put back once: by the show, none of it by the recovery too.
    const auto recovered = sheetEndedFor(sheets, "recovered");
    if (!recovered.is_null()) {
        EXPECT_TRUE(outcomesOf(recovered["strike"], "darkMode").empty()) << recovered.dump(1);
        EXPECT_TRUE(outcomesOf(recovered["strike"], "appHidden").empty()) << recovered.dump(1);
    }
    EXPECT_EQ(outcomesOf(show["strike"], "darkMode"), std::vector<std::string>{"restored"});
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

} // namespace
} // namespace corvelane
