// The built app killed mid-show and started again on a data folder it cannot write (made
// immutable): what the killed run changed waits for its recovery, and a show started meanwhile
// tells only what it did itself.
#include "LiveAppRig.hpp"
#include "ShowChecks.hpp"
#include "Support/Immutable.hpp"

#include <csignal>
#include <gtest/gtest.h>
#include <set>

namespace corvelane {
namespace {

using testkit::describe;
using testkit::Immutable;
using testkit::killedMidShow;
using testkit::LiveAppRig;
using testkit::sheetEndedFor;
using testkit::titleSeconds;
using testkit::waitUntilPutBack;

// "kind[target]: outcome" for each record.
std::vector<std::string> lines(const nlohmann::json& records) {
    std::vector<std::string> out;
    for (const auto& record : records) {
        out.push_back(record["key"]["kind"].get<std::string>() + "[" +
                      record["key"]["target"].get<std::string>() + "]: " + record["outcome"].begin().key());
    }
    return out;
}

TEST(LiveAppDeadRun, AShowStartedWhileTheRecoveryWaitsTellsOnlyWhatItDid) {
    LiveAppRig rig;
    const auto before = rig.userVisible();
    ASSERT_TRUE(killedMidShow(rig)) << describe(rig);
    const auto crashed = rig.userVisible();

    Immutable locked(rig.support());
    if (!locked.held()) {
        GTEST_SKIP() << locked.error;
    }
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid())) << rig.output();
    rig.startSharing();
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return titleSeconds(rig).has_value(); }, LiveAppRig::settleTime))
        << rig.output();
    EXPECT_EQ(rig.userVisible(), crashed);

    // Past the show's first look for changes made by hand (5 s after it went live), the dropdown's
    // cue list calls nothing the user's: the holds and overlays died with the killed run.
    const auto item = rig.waitForElement("menuextra", "Corvelane");
    ASSERT_TRUE(item);
    rig.clickOn(*item);
    ASSERT_TRUE(rig.waitForElement("text", "Hide desktop icons"));
    EXPECT_FALSE(LiveAppRig::waitUntil([&] { return rig.element("text", "Yours now").has_value(); }, 8));
    rig.screenshot("dead-run-new-show.png");
    rig.host({"app", "activate", std::to_string(platform::host::emulatedPID::safari)});

    // The show ends while the folder still cannot be written; then it can.
    rig.stopSharing();
    ASSERT_TRUE(
        LiveAppRig::waitUntil([&] { return !titleSeconds(rig).has_value(); }, LiveAppRig::settleTime));
    locked.lift();
    EXPECT_TRUE(waitUntilPutBack(rig, before)) << rig.userVisible().dump(1);
    nlohmann::json sheets;
    ASSERT_TRUE(
        LiveAppRig::waitUntil([&] { return (sheets = rig.runSheets()).size() == 2; }, LiveAppRig::settleTime))
        << sheets.dump(1);

    const auto show = sheetEndedFor(sheets, "captureEnded");
    const auto recovered = sheetEndedFor(sheets, "recovered");
    ASSERT_FALSE(show.is_null());
    ASSERT_FALSE(recovered.is_null());
    for (const auto& cue : show["cues"]) {
        EXPECT_FALSE(cue["outcome"].contains("leftAlone")) << cue.dump();
    }
    EXPECT_EQ(lines(show["strike"]), std::vector<std::string>{});
    // Each change the killed run made that outlives it is put back once, in the recovered sheet.
    const auto putBack = lines(recovered["strike"]);
    EXPECT_EQ(std::set<std::string>(putBack.begin(), putBack.end()).size(), putBack.size());
    std::set<std::string> kinds;
    for (const auto& record : recovered["strike"]) {
        kinds.insert(record["key"]["kind"].get<std::string>());
        EXPECT_TRUE(record["outcome"].contains("restored")) << record.dump();
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"alertVolume", "appHidden", "darkMode", "dockAutohide",
                                            "doNotDisturb"}));

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
    EXPECT_EQ(rig.userVisible(), before);
    EXPECT_FALSE(rig.journalExists());
}

} // namespace
} // namespace corvelane
