// One live copy per data folder: a copy started beside the live one with a runtime folder of its
// own, or from outside the bundle, never runs live on the same journal, whatever is deleted in the
// data folder; the lock goes with the live copy when it is killed, and the next copy puts the Mac
// back.
#include "LiveAppRig.hpp"
#include "ShowChecks.hpp"

#include <csignal>
#include <gtest/gtest.h>

namespace corvelane {
namespace {

using testkit::describe;
using testkit::glyphs;
using testkit::LiveAppRig;
using testkit::showIsOnTheMac;
using testkit::waitUntilPutBack;

const std::string alreadyRunning = "Corvelane is already running for this user.\n";

TEST(LiveAppOneCopy, ASecondCopyOnTheSameDataFolderNeverRunsLive) {
    LiveAppRig rig;
    const auto before = rig.userVisible();
    const std::map<std::string, std::string> elsewhere = {{"XDG_RUNTIME_DIR", rig.runtimeDir("runtime-2")}};
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    rig.startSharing();
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return showIsOnTheMac(rig); }, 10)) << describe(rig);

    // Out of the live copy's reach, a copy says so and ends; a link or a cue says it cannot reach
    // the copy that runs.
    const std::vector<std::pair<std::vector<std::string>, std::string>> outOfReach = {
        {{}, alreadyRunning},
        {{"corvelane://stop"}, "Corvelane is running in another session, so the link cannot reach it.\n"},
        {{"--cue", "start"}, "Corvelane is running in another session, so the cue cannot reach it.\n"},
    };
    for (const auto& [arguments, said] : outOfReach) {
        std::string output;
        EXPECT_EQ(rig.run(CORVELANE_APP, arguments, &output, elsewhere), 1);
        EXPECT_EQ(output, said);
    }
    // The executable run outside its bundle, in the live copy's runtime folder, ends at once.
    std::string output;
    EXPECT_EQ(rig.run(CORVELANE_EXECUTABLE, {}, &output), 0) << output;
    EXPECT_FALSE(rig.waitForExit(0)); // the live copy runs on, its show untouched
    EXPECT_TRUE(showIsOnTheMac(rig)) << describe(rig);

    // Killed mid-show, the live copy lets go of the folder: a copy in the other runtime folder
    // now goes live and puts back what the killed one left.
    rig.signal(SIGKILL);
    ASSERT_EQ(rig.waitForExit(), 128 + SIGKILL);
    rig.stopSharing();
    rig.launch({}, elsewhere);
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    EXPECT_TRUE(waitUntilPutBack(rig, before)) << rig.userVisible().dump(1);
    EXPECT_EQ(rig.run(CORVELANE_APP, {}, &output), 1); // and now the first runtime folder is out of reach
    EXPECT_EQ(output, alreadyRunning);
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

// The lock is the data folder itself: with every file in it deleted, a copy from another runtime
// folder still finds the live one there and ends.
TEST(LiveAppOneCopy, DeletingTheDataFoldersFilesLetsNoSecondCopyIn) {
    LiveAppRig rig;
    const std::map<std::string, std::string> elsewhere = {{"XDG_RUNTIME_DIR", rig.runtimeDir("runtime-2")}};
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    int deleted = 0;
    for (const auto& entry : std::filesystem::directory_iterator(rig.support())) {
        deleted += std::filesystem::remove_all(entry.path()) > 0 ? 1 : 0;
    }
    ASSERT_GT(deleted, 0);

    const std::vector<std::pair<std::vector<std::string>, std::string>> outOfReach = {
        {{}, alreadyRunning},
        {{"corvelane://start"}, "Corvelane is running in another session, so the link cannot reach it.\n"},
    };
    for (const auto& [arguments, said] : outOfReach) {
        std::string output;
        EXPECT_EQ(rig.run(CORVELANE_APP, arguments, &output, elsewhere), 1) << output;
        EXPECT_EQ(output, said);
    }
    const auto listed = glyphs(rig);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].value("ownerPID", 0), rig.pid());
    EXPECT_FALSE(rig.waitForExit(0)); // the live copy runs on
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

TEST(LiveAppOneCopy, ADataFolderThatCannotBeLockedKeepsTheAppFromRunning) {
    LiveAppRig rig;
    const auto before = rig.userVisible();
    const auto notAFolder = rig.support() / "settings.json";
    std::string output;
    EXPECT_EQ(rig.run(CORVELANE_APP, {}, &output, {{"XDG_DATA_HOME", notAFolder.string()}}), 1);
    EXPECT_EQ(output.rfind("Corvelane cannot lock its data folder, so it does not run (", 0), 0u) << output;
    EXPECT_EQ(rig.userVisible(), before);
}

} // namespace
} // namespace corvelane
