// The self-test run on the emulated Mac a user shares from: its window-list line reads the screen
// as corvelane-host made it, and the run leaves that Mac exactly as it found it. A folder on a full
// disk is named before anything is played.
#include "Foundation/AtomicFile.hpp"
#include "LiveAppRig.hpp"
#include "Support/FullFolder.hpp"
#include "Support/WholeRun.hpp"

#include <gtest/gtest.h>
#include <sstream>

namespace corvelane {
namespace {

using testkit::LiveAppRig;

// The self-test's window-list line, run in the rig's environment with no switch but its own; the
// run must pass and leave the Mac's listing and its state file as they were.
std::string windowListLine(LiveAppRig& rig, const std::filesystem::path& folder) {
    std::string listedBefore, listedAfter, output;
    EXPECT_EQ(rig.run(CORVELANE_HOST_TOOL, {"list"}, &listedBefore), 0);
    const auto fileBefore = base::readWholeFile(rig.stateFile());
    EXPECT_EQ(rig.run(CORVELANE_APP, {}, &output, {{"CORVELANE_SELFTEST", folder.string()}},
                      testkit::wholeRunLimit),
              0)
        << output;
    EXPECT_NE(output.find("\n54 passed, 0 failed\n"), std::string::npos) << output;
    EXPECT_EQ(rig.run(CORVELANE_HOST_TOOL, {"list"}, &listedAfter), 0);
    EXPECT_EQ(listedAfter, listedBefore);
    EXPECT_EQ(base::readWholeFile(rig.stateFile()), fileBefore);
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("✓ read ")) {
            return line;
        }
    }
    return "";
}

TEST(LiveAppSelfTest, TheWindowListLineReadsTheSharedScreenAndTheRunChangesNothingThere) {
    LiveAppRig rig;
    testkit::TempDir reports;
    // The call app's share frame, as the README makes it.
    const auto share = rig.host({"window", "add", std::to_string(rig.callApp), "3", "0", "0", "2560", "1440",
                                 "0.1", "--ignores-mouse"});
    EXPECT_EQ(windowListLine(rig, reports / "sharing"),
              "✓ read 6 on-screen windows; detector says: Zoom is sharing your screen");

    rig.host({"window", "remove", share});
    EXPECT_EQ(windowListLine(rig, reports / "shared-no-more"),
              "✓ read 5 on-screen windows; detector says: nothing is being shared");
}

// A folder on a full disk takes an empty file, but not the run's files: nothing is played, so no
// check is marked failed for the disk's sake; the folder and why are said on standard error, and
// the status is 1.
TEST(LiveAppSelfTest, AFolderOnAFullDiskIsNamedAndNothingIsPlayed) {
    LiveAppRig rig;
    testkit::TempDir reports;
    testkit::FullFolder disk(reports.path(), "256k");
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.error;
    }
    std::string output;
    EXPECT_EQ(rig.run(CORVELANE_APP, {}, &output, {{"CORVELANE_SELFTEST", reports.path().string()}}, 120), 1);
    EXPECT_EQ(output, "Corvelane: the self-test cannot write into the folder " + reports.path().string() +
                          " (No space left on device).\n");
    EXPECT_FALSE(std::filesystem::exists(reports / "selftest.txt"));
    EXPECT_FALSE(std::filesystem::exists(reports / "state"));
}

} // namespace
} // namespace corvelane
