/*
 * Tests how the demo StageStore uses a data folder: which calls write `settings.json` and
 * `runsheets.json` and which write nothing. A file that reads as damaged is copied aside once
 * before its first replacement. A store with no folder leaves the working folder and data home
 * empty. A journal left in the folder neither makes the next demo store recover nor keeps it from
 * reading the switches.
 */
#include "CorvelaneCore/Stage/RunSheetFile.hpp"
#include "CorvelaneCore/Stage/SettingsFile.hpp"
#include "StoreFixture.hpp"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace corvelane {
namespace {

using testkit::demoMac;
using testkit::demoMoment;

TEST(DemoFiles, ASettingsChangeReachesTheCoreAndIsSaved) {
    testkit::TempDir dir;
    auto store = StageStore::demo(demoMoment(), dir.path(), std::nullopt, demoMac(), false);
    int announcements = 0;
    auto subscription = store->willChange().subscribe([&] { ++announcements; });

    // Setting the settings to themselves is no change, so there is no announcement and no file.
    store->setSettings(store->settings());
    EXPECT_EQ(announcements, 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "settings.json"));

    store->editSettings([](StageSettings& settings) {
        settings.autoStart = false;
        settings.detection.treatCallsAsSharing = true;
        settings.timeLimitMinutes = 30;
    });
    // Three field changes in one edit give one announcement. The new settings reach the show, the
    // board, the watcher's detection options and the saved file.
    EXPECT_EQ(announcements, 1);
    EXPECT_FALSE(store->settings().autoStart);
    EXPECT_EQ(store->show().settings, store->settings());
    EXPECT_EQ(store->board().settings, store->settings());
    EXPECT_EQ(store->watcher().options, store->settings().detection);
    EXPECT_EQ(SettingsFile::load(dir / "settings.json"), store->settings());
}

TEST(DemoFiles, RunSheetsAreWrittenAtTheFivePlacesAndNowhereElse) {
    testkit::TempDir dir;
    const auto file = dir / "runsheets.json";
    // Returns the saved sheet count and deletes the file, so each check sees only writes since the
    // previous one; nullopt means nothing was written.
    const auto saved = [&] {
        const bool written = std::filesystem::exists(file);
        const auto sheets = RunSheetFile::load(file);
        std::filesystem::remove(file);
        return written ? std::optional(sheets.size()) : std::nullopt;
    };
    // A folder keeps its own history: no samples, even when asked for.
    auto store = StageStore::demo(demoMoment(), dir.path(), std::nullopt, demoMac(), true);
    EXPECT_TRUE(store->show().sheets().empty());

    // None of these changes the history.
    store->tick();
    store->sync();
    store->demoObserve(testkit::deskOnly());
    store->demoAdvance(30, 1);
    store->setSwitch(SwitchKind::hideDock, true);
    store->setSwitch(SwitchKind::hideDock, false);
    store->editSettings([](StageSettings& settings) { settings.countdown = false; });
    store->popoverWillOpen();
    // A show started with `true` and stopped leaves the history file unwritten.
    store->startShow("Counting", true);
    store->stopShow();
    EXPECT_EQ(saved(), std::nullopt);

    store->startShow("One", false);
    EXPECT_EQ(saved(), std::nullopt);
    // Stopping the show started with `false` is the first write, holding one sheet.
    store->stopShow(); // the end of a show
    EXPECT_EQ(saved(), 1u);

    auto history = store->show().sheets();
    history.push_back(history.front());
    // Restoring a history one sheet longer writes two sheets. The following `sync` with no change
    // writes nothing.
    store->show().restoreSheets(history); // a changed count, seen by sync()
    EXPECT_EQ(saved(), 2u);
    store->sync();
    EXPECT_EQ(saved(), std::nullopt);

    // Clearing writes an empty list, reported as 0 rather than nullopt.
    store->clearSheets();
    EXPECT_EQ(saved(), 0u);

    store->shutdown();
    EXPECT_EQ(saved(), 0u);
    // A second `shutdown` writes the empty list again.
    store->shutdown();
    EXPECT_EQ(saved(), 0u);
}

// Runs in an empty working folder with an empty data home, and puts both back afterwards.
class ElsewhereOnDisk {
public:
    // Records the working folder and any XDG_DATA_HOME, then points both at fresh temporary
    // folders. The destructor unsets the variable when there was none before.
    ElsewhereOnDisk() : previous_(std::filesystem::current_path()) {
        if (const char* data = std::getenv("XDG_DATA_HOME")) {
            previousData_ = data;
        }
        std::filesystem::current_path(workingDir.path());
        ::setenv("XDG_DATA_HOME", dataHome.path().c_str(), 1);
    }
    ~ElsewhereOnDisk() {
        std::filesystem::current_path(previous_);
        if (previousData_) {
            ::setenv("XDG_DATA_HOME", previousData_->c_str(), 1);
        } else {
            ::unsetenv("XDG_DATA_HOME");
        }
    }

    testkit::TempDir workingDir;
    testkit::TempDir dataHome;

private:
    std::filesystem::path previous_;
    std::optional<std::string> previousData_;
};

// A settings or run-sheet file that read as damaged is kept aside, whole, by the first save that
// replaces it; later saves leave that copy alone, and a file that reads whole is never kept.
TEST(DemoFiles, ADamagedFileIsKeptAsideBeforeTheFirstSaveReplacesIt) {
    // Flips `autoStart` so that every call is a real change and therefore saves.
    const auto changeSettings = [](StageStore& store) {
        store.editSettings([](StageSettings& settings) { settings.autoStart = !settings.autoStart; });
    };
    // A show started with `false` and stopped writes the run sheets, per the test above.
    const auto endAShow = [](StageStore& store) {
        store.startShow("Counting", false);
        store.stopShow();
    };
    struct Case {
        const char* file;
        std::string text;
        std::function<void(StageStore&)> save;
        bool damaged;
    };
    // Cut-off JSON and well-formed JSON of the wrong shape (an extra "plan" key, a sheet with only
    // an id) both count as damaged. A plain valid file does not.
    const std::vector<Case> cases = {
        {"settings.json", "{\"autoStart\": fal", changeSettings, true},
        {"settings.json", R"({"autoStart": false, "plan": 7})", changeSettings, true},
        {"settings.json", R"({"autoStart": false})", changeSettings, false},
        {"runsheets.json", "[{\"id\": ", endAShow, true},
        {"runsheets.json", R"([{"id": "not a sheet"}])", endAShow, true},
        {"runsheets.json", "[]", endAShow, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.text);
        testkit::TempDir dir;
        // The file is in place before the store is made, so the store reads it on creation.
        ASSERT_TRUE(base::writeFileAtomically(dir / c.file, c.text));
        auto store = StageStore::demo(demoMoment(), dir.path(), std::nullopt, demoMac(), false);
        store->tick();
        // Merely loading and ticking neither rewrites the file nor moves it aside.
        EXPECT_EQ(base::readWholeFile(dir / c.file), c.text); // nothing saved, nothing moved

        // The second round checks that a later save adds no second copy.
        for (int round = 0; round < 2; ++round) {
            c.save(*store);
            std::vector<std::string> kept;
            for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
                // `rfind` at position 0 acts as a starts-with test for names like
                // "settings.json.damaged-…".
                if (entry.path().filename().string().rfind(std::string(c.file) + ".damaged-", 0) == 0) {
                    kept.push_back(base::readWholeFile(entry.path()).value_or(""));
                }
            }
            EXPECT_EQ(kept, c.damaged ? std::vector<std::string>{c.text} : std::vector<std::string>{});
            // Each round's save replaces the file's text.
            EXPECT_NE(base::readWholeFile(dir / c.file), c.text);
        }
    }
}

TEST(DemoFiles, AStoreWithoutAFolderTouchesNoDisk) {
    ElsewhereOnDisk elsewhere;
    auto store = StageStore::demo(demoMoment(), std::nullopt, std::nullopt, demoMac(), true);
    for (int i = 0; i < 3; ++i) {
        // Three observations of Zoom sharing take the store live, which the ASSERT confirms before
        // the edits.
        store->demoObserve(DemoCapture::zoomSharing());
    }
    ASSERT_TRUE(store->phase().isLive());
    store->setSwitch(SwitchKind::darkMode, true);
    store->editSettings([](StageSettings& settings) { settings.autoStart = false; });
    store->stopShow();
    store->clearSheets();
    store->shutdown();

    // The director's store has no file location at all.
    EXPECT_FALSE(store->director().store()->url());
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.workingDir.path()));
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.dataHome.path()));
}

TEST(DemoFiles, ADemoStoreNeverGoesLive) {
    testkit::TempDir dir;
    {
        // A journal left behind by a show that never ended.
        auto crashed = StageStore::demo(demoMoment(), dir.path(), std::nullopt, demoMac(), false);
        // The store is dropped without `shutdown`, leaving a journal with hideDock on.
        crashed->setSwitch(SwitchKind::hideDock, true);
    }
    auto store = StageStore::demo(demoMoment(), dir.path(), std::nullopt, demoMac(), false);
    // Even with a journal present, starting live recovers no show. The second store still reports
    // hideDock on and leaves `journal.json` in place.
    store->startLive();
    EXPECT_FALSE(store->recovered());
    EXPECT_TRUE(store->board().isOn(SwitchKind::hideDock));
    EXPECT_TRUE(std::filesystem::exists(dir / "journal.json"));
}

} // namespace
} // namespace corvelane
