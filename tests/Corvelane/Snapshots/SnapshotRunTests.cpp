// The snapshot mode as the launch sequence starts it: in-process over a manual run loop, and the
// built app run for real.
#include "Corvelane/Launch/Harness.hpp"
#include "Corvelane/Snapshots/Snapshotter.hpp"
#include "Platform/Media/PictureFile.hpp"
#include "Platform/Runtime/ManualScheduler.hpp"
#include "Platform/Runtime/Process.hpp"
#include "Support/EnvironmentOverride.hpp"
#include "Support/TempDir.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace corvelane {
namespace {

namespace fs = std::filesystem;
using testkit::EnvironmentOverride;
using testkit::TempDir;

std::vector<fs::path> pngsIn(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".png") {
            found.push_back(entry.path());
        }
    }
    return found;
}

struct Outcome {
    int terminations = 0;
    bool ranBeforeTheLoopTurned = false;
};

Outcome runInProcess(const std::string& dir) {
    platform::runtime::ManualScheduler loop;
    Outcome run;
    Snapshotter::run(dir, {loop, SettingsServices(), [&run] { ++run.terminations; }});
    run.ranBeforeTheLoopTurned = run.terminations > 0;
    loop.runPending();
    return run;
}

// A class that puts the working folder back however the test ends.
class WorkingFolder {
public:
    explicit WorkingFolder(const fs::path& folder) : before_(fs::current_path()) { fs::current_path(folder); }
    ~WorkingFolder() { fs::current_path(before_); }

private:
    fs::path before_;
};

// With the stay switch present, even empty, the run writes every file and leaves the app up; a
// relative folder is made, missing parents and all, under the working folder.
TEST(SnapshotRun, StaysUpWhenToldEvenByAnEmptyValue) {
    TempDir folder;
    const EnvironmentOverride environment(Harness::Environment{{"CORVELANE_SNAPSHOT_STAY", ""}});
    Outcome run;
    {
        const WorkingFolder working(folder.path());
        run = runInProcess("shots/of/today");
    }
    EXPECT_EQ(run.terminations, 0);
    EXPECT_EQ(pngsIn(folder / "shots/of/today").size(), 51u);
}

// A folder that cannot be made is no error: nothing is written and the app quits as usual.
TEST(SnapshotRun, AFolderThatCannotBeMadeWritesNothingAndStillQuits) {
    TempDir folder;
    std::ofstream(folder / "plain-file") << "not a folder";
    const EnvironmentOverride environment(Harness::Environment{});
    const Outcome run = runInProcess((folder / "plain-file" / "shots").string());
    EXPECT_FALSE(run.ranBeforeTheLoopTurned);
    EXPECT_EQ(run.terminations, 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

// The built app in its snapshot mode, over a previous run's leftovers: it ends by itself, every
// file decodes (a stale one was replaced) and a foreign one stays.
TEST(SnapshotRun, TheBuiltAppWritesFiftyOneDecodablePicturesAndQuits) {
    TempDir shots;
    std::ofstream(shots / "notes.txt") << "mine";
    std::ofstream(shots / "popover-idle-light.png") << "stale";

    // Nothing in the app's environment but the folder, a fixed time zone and a home.
    TempDir home;
    const auto start = std::chrono::steady_clock::now();
    const auto result =
        platform::runtime::runProcess("/usr/bin/env",
                                      {"-i", "CORVELANE_SNAPSHOT_DIR=" + shots.path().string(),
                                       "TZ=Europe/Berlin", "HOME=" + home.path().string(), CORVELANE_APP},
                                      {.timeout = 120});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("51 snapshots written in %.2f s (wall time)\n", seconds);

    ASSERT_EQ(result.ending, platform::runtime::ProcessResult::Ending::exited);
    EXPECT_EQ(result.exitStatus, 0);
    const auto pngs = pngsIn(shots.path());
    EXPECT_EQ(pngs.size(), 51u);
    for (const fs::path& png : pngs) {
        const auto picture = platform::media::loadPicture(png);
        EXPECT_TRUE(picture && !picture->isEmpty()) << png;
    }
    // Nothing else is left behind: no half-written file.
    EXPECT_EQ(std::distance(fs::directory_iterator(shots.path()), fs::directory_iterator()), 52);
    std::string foreign;
    std::getline(std::ifstream(shots / "notes.txt"), foreign);
    EXPECT_EQ(foreign, "mine");
}

} // namespace
} // namespace corvelane
