// The built app with a data folder it cannot write (made immutable, which stops root too): a
// restore is a change like any other, so none is made that the journal cannot record. The app
// says where and why, leaves the Mac as it is, and puts it back once the folder can be written:
// at the next launch, or while it runs.
#include "Foundation/AtomicFile.hpp"
#include "LiveAppRig.hpp"
#include "ShowChecks.hpp"
#include "Support/Immutable.hpp"

#include <csignal>
#include <gtest/gtest.h>

namespace corvelane {
namespace {

using testkit::describe;
using testkit::Immutable;
using testkit::launchIntoAShow;
using testkit::LiveAppRig;
using testkit::waitUntilPutBack;

std::string refusal(const LiveAppRig& rig) {
    return "Corvelane can't write its journal in " + rig.support().string() +
           " (Operation not permitted), so it leaves the Mac as it is and puts it back once it can.";
}

bool told(const LiveAppRig& rig) {
    return LiveAppRig::waitUntil([&] { return rig.output().find(refusal(rig)) != std::string::npos; }, 10);
}

TEST(LiveAppUnwritableFolder, ACrashIsPutBackOnlyByALaunchThatCanWriteTheJournal) {
    LiveAppRig rig;
    const auto before = rig.userVisible();
    ASSERT_TRUE(launchIntoAShow(rig)) << describe(rig);
    rig.signal(SIGKILL);
    EXPECT_EQ(rig.waitForExit(), 128 + SIGKILL);
    rig.stopSharing();
    const auto crashed = rig.userVisible();
    const auto journal = base::readWholeFile(rig.support() / "journal.json");
    ASSERT_TRUE(journal);

    Immutable locked(rig.support());
    if (!locked.held()) {
        GTEST_SKIP() << "cannot make the data folder immutable (needs root and a file system with the flag): "
                     << locked.error;
    }
    // The one-copy lock is still taken, the Mac is left as the crash left it, and the reason is
    // given on standard error and on the dropdown's banner.
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid())) << rig.output();
    EXPECT_TRUE(told(rig)) << rig.output();
    EXPECT_EQ(rig.userVisible(), crashed);
    const auto item = rig.waitForElement("menuextra", "Corvelane");
    ASSERT_TRUE(item);
    rig.clickOn(*item);
    EXPECT_TRUE(rig.waitForElement("text", refusal(rig)));
    rig.screenshot("unwritable-folder-banner.png");
    // Back to Safari (the click brought this app forward), and a setting the user then changes
    // by hand is theirs, and stays so.
    rig.host({"app", "activate", "503"});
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

TEST(LiveAppUnwritableFolder, AShowEndingWhileTheFolderCannotBeWrittenIsPutBackOnceItCan) {
    LiveAppRig rig;
    const auto before = rig.userVisible();
    ASSERT_TRUE(launchIntoAShow(rig)) << describe(rig);

    Immutable locked(rig.support());
    if (!locked.held()) {
        GTEST_SKIP() << "cannot make the data folder immutable (needs root and a file system with the flag): "
                     << locked.error;
    }
    const auto during = rig.userVisible();
    rig.stopSharing();
    EXPECT_TRUE(told(rig)) << rig.output();
    EXPECT_EQ(rig.userVisible(), during);
    EXPECT_TRUE(rig.journalExists());

    locked.lift();
    EXPECT_TRUE(
        LiveAppRig::waitUntil([&] { return rig.userVisible() == before && !rig.journalExists(); }, 10))
        << rig.userVisible().dump(1);
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

} // namespace
} // namespace corvelane
