// The built app with a journal file it cannot replace (made immutable) in a data folder it can
// write: a restore is a change like any other, so none is made before the journal's own save says
// it can record it. The Mac stays as the show left it, the app says why once, and the rest is put
// back once the journal can be written, leaving alone what the user set meanwhile.
#include "JournalChecks.hpp"
#include "LiveAppRig.hpp"
#include "ShowChecks.hpp"
#include "Support/Immutable.hpp"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

namespace corvelane {
namespace {

using testkit::describe;
using testkit::dropdownShows;
using testkit::Immutable;
using testkit::journalRefusal;
using testkit::launchIntoAShow;
using testkit::LiveAppRig;
using testkit::oneSheetStriking;
using testkit::outcomesOf;
using testkit::putBackIn;
using testkit::sheetNumber;
using testkit::showChanges;
using testkit::showIsOnTheMac;
using testkit::timesToldJournalRefusal;
using testkit::titleSeconds;
using testkit::toldJournalRefusal;
using testkit::waitUntilPutBack;

// A show on the Mac whose journal is made immutable before its share ends.
class LiveAppUnwritableJournal : public ::testing::Test {
protected:
    void SetUp() override {
        before = rig.userVisible();
        ASSERT_TRUE(launchIntoAShow(rig)) << describe(rig);
        locked.emplace(rig.support() / "journal.json");
        if (!locked->held()) {
            GTEST_SKIP() << locked->error;
        }
        during = rig.userVisible();
        rig.stopSharing();
        EXPECT_TRUE(toldJournalRefusal(rig)) << rig.output();
    }

    LiveAppRig rig;
    nlohmann::json before;
    nlohmann::json during;
    // After the rig, so lifted before its folder goes.
    std::optional<Immutable> locked;
};

TEST_F(LiveAppUnwritableJournal, AShowEndingWhileTheJournalCannotBeReplacedIsPutBackOnceItCan) {
    // The alert volume, Dark Mode and the Dock stay as the show set them, and the app says why on
    // the dropdown's banner too.
    ASSERT_FALSE(sheetNumber(rig, 1).is_null());
    const auto changes = showChanges(rig);
    for (const char* change : {"alerts muted", "dark mode", "dock hidden"}) {
        EXPECT_TRUE(changes.at(change)) << change;
    }
    EXPECT_EQ(rig.userVisible(), during);
    EXPECT_TRUE(dropdownShows(rig, journalRefusal(rig)));
    rig.screenshot("unwritable-journal-banner.png");
    // Back to Safari (the click brought this app forward); the user then sets the alert volume.
    rig.host({"app", "activate", std::to_string(platform::host::emulatedPID::safari)});
    rig.host({"set", "alert-volume", "40"});

    locked->lift();
    auto expected = before;
    expected["alertVolume"] = 40;
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return rig.userVisible() == expected && !rig.journalExists(); },
                                      LiveAppRig::settleTime))
        << rig.userVisible().dump(1);
    EXPECT_EQ(timesToldJournalRefusal(rig), 1u) << rig.output();
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);

    // Nothing is left for the next launch to put back or to call a crash.
    const auto sheets = rig.runSheets();
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid())) << rig.output();
    EXPECT_EQ(rig.userVisible(), expected);
    EXPECT_EQ(rig.runSheets(), sheets);
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

// Put back late and then killed: the put-backs are already on disk, in the sheet that waited.
TEST_F(LiveAppUnwritableJournal, ALatePutBackIsOnDiskInItsShowsSheetBeforeAKill) {
    locked->lift();
    ASSERT_TRUE(waitUntilPutBack(rig, before)) << rig.userVisible().dump(1);
    const auto sheet = oneSheetStriking(rig, "darkMode", 2);
    ASSERT_FALSE(sheet.is_null()) << rig.runSheets().dump(1);
    rig.signal(SIGKILL);
    EXPECT_EQ(rig.waitForExit(), 128 + SIGKILL);

    const auto sheets = rig.runSheets();
    ASSERT_EQ(sheets.size(), 1u) << sheets.dump(1);
    for (const char* kind : {"darkMode", "dockAutohide", "alertVolume", "doNotDisturb"}) {
        EXPECT_EQ(outcomesOf(sheets[0]["strike"], kind), (std::vector<std::string>{"failed", "restored"}))
            << kind;
    }
    const auto apps = outcomesOf(sheets[0]["strike"], "appHidden");
    EXPECT_EQ(std::count(apps.begin(), apps.end(), "failed"),
              std::count(apps.begin(), apps.end(), "restored"));

    // Nothing is left to recover, and the history stays as it was.
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid())) << rig.output();
    EXPECT_EQ(rig.runSheets(), sheets);
    EXPECT_EQ(rig.userVisible(), before);
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

// What the user set while the first show's restores waited, and a second show took up from there
// and put back, is theirs in the first show's sheet too: its own values from before never came back.
TEST_F(LiveAppUnwritableJournal, AnEarlierSheetSaysWhatTheUserTookOverIsTheirs) {
    ASSERT_FALSE(sheetNumber(rig, 1).is_null());
    rig.host({"set", "alert-volume", "55"});
    rig.host({"app", "unhide", std::to_string(platform::host::emulatedPID::mail)});
    rig.startSharing();
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return titleSeconds(rig).has_value(); }, LiveAppRig::settleTime))
        << rig.output();

    locked->lift();
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return showIsOnTheMac(rig); }, LiveAppRig::settleTime))
        << describe(rig);
    rig.stopSharing();
    auto expected = before;
    expected["alertVolume"] = 55;
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return rig.userVisible() == expected && !rig.journalExists(); },
                                      LiveAppRig::settleTime))
        << rig.userVisible().dump(1);

    nlohmann::json sheets;
    ASSERT_TRUE(
        LiveAppRig::waitUntil([&] { return (sheets = rig.runSheets()).size() == 2; }, LiveAppRig::settleTime))
        << sheets.dump(1);
    const auto& first = sheets[1]["strike"];
    const auto& second = sheets[0]["strike"];
    EXPECT_EQ(outcomesOf(first, "alertVolume"), (std::vector<std::string>{"failed", "leftAlone"}));
    EXPECT_EQ(outcomesOf(first, "appHidden", "com.apple.mail"),
              (std::vector<std::string>{"failed", "leftAlone"}));
    EXPECT_EQ(outcomesOf(second, "alertVolume"), std::vector<std::string>{"restored"});
    EXPECT_EQ(outcomesOf(second, "appHidden", "com.apple.mail"), std::vector<std::string>{"restored"});
    // What the user did not touch came back for both.
    EXPECT_EQ(outcomesOf(first, "darkMode"), (std::vector<std::string>{"failed", "restored"}));
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

// A quit while the journal still cannot be written leaves the rest for the next launch, which puts
// it back and says the app quit before it could, not that it quit unexpectedly.
TEST_F(LiveAppUnwritableJournal, AQuitThatCouldNotWriteTheJournalIsNoCrashAtTheNextLaunch) {
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
    EXPECT_EQ(rig.userVisible(), during);

    locked->lift();
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid())) << rig.output();
    EXPECT_TRUE(waitUntilPutBack(rig, before)) << rig.userVisible().dump(1);
    EXPECT_FALSE(std::filesystem::exists(rig.support() / "journal.quit"));
    const auto sheet = sheetNumber(rig, 2);
    EXPECT_EQ(sheet["reason"], "recovered");
    EXPECT_EQ(sheet["how"], "Corvelane quit while it couldn't write its journal");
    const int putBack = putBackIn(sheet);
    EXPECT_GT(putBack, 1);
    EXPECT_TRUE(
        dropdownShows(rig, "Corvelane quit before it could put everything back. At launch it put back " +
                               std::to_string(putBack) + " things."));
    rig.screenshot("unwritable-journal-quit-recovered-banner.png");
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

} // namespace
} // namespace corvelane
