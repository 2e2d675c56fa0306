// The snapshot mode as the launch sequence starts it: in-process over a manual run loop, and the
// built app run for real.
#include "Corvelane/Launch/Harness.hpp"
#include "Corvelane/Snapshots/Snapshotter.hpp"
#include "Platform/Media/PictureFile.hpp"
#include "Platform/Runtime/ManualScheduler.hpp"
#include "Platform/Runtime/Process.hpp"
#include "Platform/UI/OffscreenHost.hpp"
#include "Support/EmptiedEnvironment.hpp"
#include "Support/EnvironmentOverride.hpp"
#include "Support/TempDir.hpp"
#include "Support/WholeRun.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace corvelane {
namespace {

namespace fs = std::filesystem;
using testkit::emptiedEnvironment;
using testkit::EnvironmentOverride;
using testkit::TempDir;

std::vector<fs::path> pngsIn(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".png") {
            found.push_back(entry.path());
        }
    }
    return found;
}

struct Outcome {
    // The status of each quit asked for.
    std::vector<int> quits;
    // Whether the app had become a regular one before the loop turned to the shots.
    bool regularBeforeTheShots = false;
    bool ranBeforeTheLoopTurned = false;
    std::string errors;
};

Outcome runInProcess(const std::string& dir) {
    platform::runtime::ManualScheduler loop;
    Outcome run;
    testing::internal::CaptureStderr();
    Snapshotter::run(dir, {loop, SettingsServices(), [&run] { run.regularBeforeTheShots = true; },
                           [&run](int status) { run.quits.push_back(status); }});
    run.ranBeforeTheLoopTurned = !run.quits.empty();
    loop.runPending();
    run.errors = testing::internal::GetCapturedStderr();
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
    EXPECT_TRUE(run.quits.empty());
    EXPECT_TRUE(run.regularBeforeTheShots);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(pngsIn(folder / "shots/of/today").size(), 51u);
}

// A picture that cannot be written is named, the others are still written, and the app quits with
// status 1 even when told to stay.
TEST(SnapshotRun, APictureThatCannotBeWrittenIsNamedAndTheRunEndsWithOne) {
    TempDir folder;
    // A folder with a file in it where one picture goes.
    fs::create_directories(folder / "settings-cues-dark.png");
    std::ofstream(folder / "settings-cues-dark.png" / "mine.txt") << "mine";
    const EnvironmentOverride environment(Harness::Environment{{"CORVELANE_SNAPSHOT_STAY", "1"}});
    const Outcome run = runInProcess(folder.path().string());
    EXPECT_EQ(run.quits, (std::vector<int>{1}));
    EXPECT_EQ(run.errors, "Corvelane: the snapshot " + (folder / "settings-cues-dark.png").string() +
                              " could not be written.\n");
    EXPECT_EQ(pngsIn(folder.path()).size(), 50u);
    EXPECT_TRUE(fs::exists(folder / "settings-cues-dark.png" / "mine.txt"));
}

// The built app in its snapshot mode into `shots`, working in its home, with nothing in its
// environment but the folder, a fixed time zone and that home; what it writes to standard error
// joins its output.
platform::runtime::ProcessResult runApp(const fs::path& shots, const fs::path& home) {
    fs::create_directories(home);
    auto arguments = emptiedEnvironment(
        {"CORVELANE_SNAPSHOT_DIR=" + shots.string(), "TZ=Europe/Berlin", "HOME=" + home.string()});
    arguments.insert(arguments.begin(), {"-C", home.string()});
    arguments.insert(arguments.end(), {"/bin/sh", "-c", "exec \"$0\" 2>&1", CORVELANE_APP});
    return platform::runtime::runProcess("/usr/bin/env", arguments, {.timeout = testkit::wholeRunLimit});
}

// The top of a settings picture, down to the foot of its title bar.
std::vector<std::uint32_t> titleBarOf(const platform::media::Picture& picture) {
    const auto rows = int(platform::ui::WindowFrame::titleBarHeight * 2);
    return {picture.pixels().begin(), picture.pixels().begin() + std::ptrdiff_t(rows) * picture.width()};
}

// The built app in its snapshot mode, over a previous run's leftovers: it ends by itself with
// nothing to say, every file decodes (a stale one was replaced) and a foreign one stays.
TEST(SnapshotRun, TheBuiltAppWritesFiftyOneDecodablePicturesAndQuits) {
    TempDir shots;
    std::ofstream(shots / "notes.txt") << "mine";
    std::ofstream(shots / "popover-idle-light.png") << "stale";

    TempDir home;
    const auto start = std::chrono::steady_clock::now();
    const auto result = runApp(shots.path(), home.path());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("51 snapshots written in %.2f s (wall time)\n", seconds);

    ASSERT_EQ(result.ending, platform::runtime::ProcessResult::Ending::exited);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.output, "");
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

    // Every tab's picture is framed as the one settings window, titled "Settings": its title bar
    // is that of an empty window of that title, read back the same way.
    platform::ui::OffscreenHost settingsWindow([] { return platform::ui::View(platform::ui::Color::clear); },
                                               {.size = platform::ui::Size{660, 660},
                                                .scale = 2,
                                                .colorScheme = platform::ui::ColorScheme::light,
                                                .window = platform::ui::WindowFrame{"Settings"}});
    TempDir reference;
    ASSERT_TRUE(settingsWindow.writePNG((reference / "settings.png").string()));
    const auto titled = platform::media::loadPicture(reference / "settings.png");
    ASSERT_TRUE(titled);
    for (const char* tab : {"stage", "backdrop", "updates"}) {
        const auto picture =
            platform::media::loadPicture(shots / ("settings-" + std::string(tab) + "-light.png"));
        ASSERT_TRUE(picture) << tab;
        ASSERT_EQ(picture->width(), titled->width()) << tab;
        EXPECT_TRUE(titleBarOf(*picture) == titleBarOf(*titled)) << tab;
    }
}

// An empty folder name is the current folder, as any relative name is taken in it: the pictures go
// there, with nothing to say, and the run ends with 0.
TEST(SnapshotRun, TheBuiltAppTakesAnEmptyFolderNameAsTheCurrentFolder) {
    TempDir home;
    const auto result = runApp("", home.path());
    ASSERT_EQ(result.ending, platform::runtime::ProcessResult::Ending::exited);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(pngsIn(home.path()).size(), 51u);
}

// The built app told to write into a folder under a plain file: one sentence names the folder and
// why, and the status is 1 for the script or CI step that started it.
TEST(SnapshotRun, TheBuiltAppSaysWhichFolderItCannotMakeAndEndsWithOne) {
    TempDir temp;
    std::ofstream(temp / "plain-file") << "not a folder";
    const auto result = runApp(temp / "plain-file" / "snaps", temp / "home");
    ASSERT_EQ(result.ending, platform::runtime::ProcessResult::Ending::exited);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.output, "Corvelane: the snapshot folder " + (temp / "plain-file" / "snaps").string() +
                                 " cannot be written into (Not a directory).\n");
}

} // namespace
} // namespace corvelane
