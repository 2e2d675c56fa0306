// The built app with a data folder it cannot write (made immutable, which stops root too): a
// restore is a change like any other, so none is made that the journal cannot record. The app
// says where and why, leaves the Mac as it is, and puts it back once the folder can be written:
// at the next launch, or while it runs. Something put where the journal belongs while the app runs
// is kept aside, and the show goes on.
#include "Foundation/AtomicFile.hpp"
#include "Foundation/Iso8601.hpp"
#include "JournalChecks.hpp"
#include "LiveAppRig.hpp"
#include "ShowChecks.hpp"
#include "Support/FolderNames.hpp"
#include "Support/Immutable.hpp"

#include <csignal>
#include <gtest/gtest.h>

namespace corvelane {
namespace {

using testkit::describe;
using testkit::dropdownShows;
using testkit::Immutable;
using testkit::journalRefusal;
using testkit::killedMidShow;
using testkit::launchIntoAShow;
using testkit::LiveAppRig;
using testkit::namesIn;
using testkit::outcomesOf;
using testkit::putBackIn;
using testkit::sheetNumber;
using testkit::showIsOnTheMac;
using testkit::timesToldJournalRefusal;
using testkit::toldJournalRefusal;
using testkit::waitUntilPutBack;

TEST(LiveAppUnwritableFolder, ACrashIsPutBackOnlyByALaunchThatCanWriteTheJournal) {
    LiveAppRig rig;
    const auto before = rig.userVisible();
    ASSERT_TRUE(killedMidShow(rig)) << describe(rig);
    const auto crashed = rig.userVisible();
    const auto journal = base::readWholeFile(rig.support() / "journal.json");
    ASSERT_TRUE(journal);

    Immutable locked(rig.support());
    if (!locked.held()) {
        GTEST_SKIP() << locked.error;
    }
    // The one-copy lock is still taken, the Mac is left as the crash left it, and the reason is
    // given on standard error and on the dropdown's banner.
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid())) << rig.output();
    EXPECT_TRUE(toldJournalRefusal(rig)) << rig.output();
    EXPECT_EQ(rig.userVisible(), crashed);
    EXPECT_TRUE(dropdownShows(rig, journalRefusal(rig)));
    rig.screenshot("unwritable-folder-banner.png");
    // Back to Safari (the click brought this app forward), and a setting the user then changes
    // by hand is theirs, and stays so.
    rig.host({"app", "activate", std::to_string(platform::host::emulatedPID::safari)});
    rig.host({"set", "alert-volume", "40"});
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
    EXPECT_EQ(base::readWholeFile(rig.support() / "journal.json"), journal);

    locked.lift();
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    auto expected = before;
    expected["alertVolume"] = 40;
    EXPECT_EQ(rig.userVisible(), expected);
    EXPECT_FALSE(rig.journalExists());
    const auto sheets = rig.runSheets();
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0]["reason"], "recovered");
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

// A recovery that waited at launch is made while the app runs, once the folder can be written, and
// the banner says it was made then, not at launch.
TEST(LiveAppUnwritableFolder, ARecoveryMadeLaterSaysWhenItPutThingsBack) {
    LiveAppRig rig;
    const auto before = rig.userVisible();
    ASSERT_TRUE(killedMidShow(rig)) << describe(rig);

    Immutable locked(rig.support());
    if (!locked.held()) {
        GTEST_SKIP() << locked.error;
    }
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid())) << rig.output();
    EXPECT_TRUE(toldJournalRefusal(rig)) << rig.output();
    locked.lift();
    EXPECT_TRUE(waitUntilPutBack(rig, before)) << rig.userVisible().dump(1);
    const auto sheet = sheetNumber(rig, 1);
    ASSERT_EQ(sheet["reason"], "recovered");
    const int putBack = putBackIn(sheet);
    EXPECT_GT(putBack, 1);

    EXPECT_TRUE(
        dropdownShows(rig, "Corvelane quit during a show. Once it could write its journal, it put back " +
                               std::to_string(putBack) + " things."))
        << rig.output();
    rig.screenshot("unwritable-folder-recovered-later-banner.png");
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

TEST(LiveAppUnwritableFolder, AShowEndingWhileTheFolderCannotBeWrittenIsPutBackOnceItCan) {
    LiveAppRig rig;
    const auto before = rig.userVisible();
    ASSERT_TRUE(launchIntoAShow(rig)) << describe(rig);

    Immutable locked(rig.support());
    if (!locked.held()) {
        GTEST_SKIP() << locked.error;
    }
    const auto during = rig.userVisible();
    rig.stopSharing();
    EXPECT_TRUE(toldJournalRefusal(rig)) << rig.output();
    EXPECT_EQ(rig.userVisible(), during);
    EXPECT_TRUE(rig.journalExists());

    locked.lift();
    EXPECT_TRUE(waitUntilPutBack(rig, before)) << rig.userVisible().dump(1);
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

// A show started while the folder cannot be written changes nothing; the app says why once, on
// standard error and on the dropdown's banner, which goes once the folder can be written, and the
// next show is made.
TEST(LiveAppUnwritableFolder, AShowTheJournalCannotRecordSaysWhyOnceUntilItCan) {
    LiveAppRig rig;
    const auto before = rig.userVisible();
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid())) << rig.output();
    Immutable locked(rig.support());
    if (!locked.held()) {
        GTEST_SKIP() << locked.error;
    }
    rig.startSharing();
    EXPECT_TRUE(toldJournalRefusal(rig)) << rig.output();
    EXPECT_FALSE(LiveAppRig::waitUntil([&] { return rig.userVisible() != before; }, 2))
        << rig.userVisible().dump(1);
    EXPECT_TRUE(dropdownShows(rig, journalRefusal(rig)));
    rig.screenshot("unwritable-folder-show-banner.png");
    EXPECT_EQ(timesToldJournalRefusal(rig), 1u) << rig.output();

    locked.lift();
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return !rig.element("text", journalRefusal(rig)); },
                                      LiveAppRig::settleTime));
    rig.screenshot("unwritable-folder-show-banner-gone.png");
    rig.stopSharing();
    ASSERT_FALSE(sheetNumber(rig, 1).is_null());
    rig.startSharing();
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return showIsOnTheMac(rig); }, LiveAppRig::settleTime))
        << describe(rig);
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
    rig.stopSharing();
    EXPECT_EQ(rig.userVisible(), before);
    EXPECT_FALSE(rig.journalExists());
    EXPECT_EQ(timesToldJournalRefusal(rig), 1u);
}

// A folder holding a file, put where the journal belongs while the app runs: the next show is made
// as ever, the folder is kept aside whole under the time it was found, and a quit leaves nothing of
// the journal behind.
TEST(LiveAppUnwritableFolder, AFolderPutWhereTheJournalBelongsIsKeptAsideAndTheShowMade) {
    LiveAppRig rig;
    const auto before = rig.userVisible();
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid())) << rig.output();
    const auto journal = rig.support() / "journal.json";
    std::filesystem::create_directory(journal);
    ASSERT_TRUE(base::writeFileAtomically(journal / "notes.txt", "mine"));

    rig.startSharing();
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return showIsOnTheMac(rig); }, LiveAppRig::settleTime))
        << describe(rig);
    EXPECT_TRUE(std::filesystem::is_regular_file(journal));
    std::vector<std::string> kept;
    for (const auto& name : namesIn(rig.support())) {
        if (name.rfind("journal.json.damaged-", 0) == 0) {
            kept.push_back(name);
        }
    }
    ASSERT_EQ(kept.size(), 1u) << rig.output();
    EXPECT_TRUE(base::parseIso8601(kept[0].substr(std::string("journal.json.damaged-").size())));
    EXPECT_EQ(base::readWholeFile(rig.support() / kept[0] / "notes.txt"), "mine");

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
    rig.stopSharing();
    EXPECT_EQ(rig.userVisible(), before);
    for (const char* name : {"journal.json", "journal.reserve"}) {
        EXPECT_FALSE(std::filesystem::exists(rig.support() / name)) << name;
    }
    EXPECT_TRUE(std::filesystem::exists(rig.support() / kept[0] / "notes.txt"));
    EXPECT_EQ(rig.output().find("journal"), std::string::npos) << rig.output();
}

// A folder where the journal's reserve belongs, there before the app starts: it is kept aside whole
// and the reserve made anew, so every change of the show is journalled and made, and put back.
TEST(LiveAppUnwritableFolder, AFolderWhereTheReserveBelongsIsKeptAsideAndTheShowMadeAndPutBack) {
    LiveAppRig rig;
    const auto before = rig.userVisible();
    const auto reserve = rig.support() / "journal.reserve";
    std::filesystem::create_directories(reserve);
    ASSERT_TRUE(base::writeFileAtomically(reserve / "notes.txt", "mine"));

    ASSERT_TRUE(launchIntoAShow(rig)) << describe(rig) << rig.output();
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(reserve)));
    rig.stopSharing();
    EXPECT_TRUE(waitUntilPutBack(rig, before)) << rig.userVisible().dump(1);
    const auto sheet = sheetNumber(rig, 1);
    ASSERT_FALSE(sheet.is_null());
    for (const auto& kind : {"dockAutohide", "alertVolume"}) {
        EXPECT_EQ(outcomesOf(sheet["strike"], kind), std::vector<std::string>{"restored"}) << kind;
    }
    std::vector<std::string> kept;
    for (const auto& name : namesIn(rig.support())) {
        if (name.rfind("journal.reserve.damaged-", 0) == 0) {
            kept.push_back(name);
        }
    }
    ASSERT_EQ(kept.size(), 1u) << rig.output();
    EXPECT_EQ(base::readWholeFile(rig.support() / kept[0] / "notes.txt"), "mine");
    EXPECT_EQ(rig.output().find("journal"), std::string::npos) << rig.output();
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

} // namespace
} // namespace corvelane
