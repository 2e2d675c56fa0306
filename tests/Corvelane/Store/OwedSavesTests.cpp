// What the user set and the history of shows are never lost to a file that cannot be written: a
// save that fails is made at the next chance, and whatever lies in a file's place that no save can
// replace is kept aside, whole, before the file is written.
#include "CorvelaneCore/Stage/RunSheetFile.hpp"
#include "CorvelaneCore/Stage/SettingsFile.hpp"
#include "StoreFixture.hpp"
#include "Support/FullFolder.hpp"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace corvelane {
namespace {

using testkit::demoMac;
using testkit::demoMoment;
using testkit::FullFolder;
namespace fs = std::filesystem;

void changeSettings(StageStore& store) {
    store.editSettings([](StageSettings& settings) { settings.spotlightRadius += 10; });
}

void endAShow(StageStore& store) {
    store.startShow("Started by hand", false);
    store.stopShow();
}

// Whether both files hold what the store holds.
testing::AssertionResult filesHoldTheStore(const StageStore& store) {
    const auto settings = SettingsFile::load(store.settingsURL());
    const auto sheets = RunSheetFile::load(store.sheetsURL());
    if (settings != store.settings()) {
        return testing::AssertionFailure() << "settings.json holds other settings";
    }
    if (sheets.size() != store.show().sheets().size() ||
        (!sheets.empty() && sheets.front().id != store.show().sheets().front().id)) {
        return testing::AssertionFailure() << "runsheets.json holds " << sheets.size()
                                           << " sheets, the store " << store.show().sheets().size();
    }
    return testing::AssertionSuccess();
}

// Nothing more can be done than try, so a quit that finds the disk still full ends all the same,
// and what it could not save stays owed.
TEST(OwedSaves, WhatAFullDiskKeptFromItsFilesIsSavedAtTheNextChance) {
    const auto tick = [](StageStore& store) { store.tick(); };
    const auto quit = [](StageStore& store) { store.shutdown(); };
    struct Case {
        const char* chance;
        std::function<void(StageStore&)> whileFull;
        std::function<void(StageStore&)> take;
    };
    const Case cases[] = {
        {"a tick while the app runs", tick, tick},
        {"the quit", tick, quit},
        {"the next change of each", tick,
         [](StageStore& store) {
             changeSettings(store);
             endAShow(store);
         }},
        {"a tick after a quit on the full disk", quit, tick},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chance);
        testkit::TempDir dir;
        ASSERT_TRUE(SettingsFile::save(StageSettings(), dir / "settings.json"));
        ASSERT_TRUE(RunSheetFile::save({}, dir / "runsheets.json"));
        const auto before = [&](const char* name) { return base::readWholeFile(dir / name); };
        const auto settingsBefore = before("settings.json");
        const auto sheetsBefore = before("runsheets.json");
        FullFolder disk(dir.path());
        if (!disk.mounted()) {
            GTEST_SKIP() << "cannot mount a small file system (needs root): " << disk.error;
        }
        auto store = StageStore::demo(demoMoment(), dir.path(), StageSettings(), demoMac(), false);

        changeSettings(*store);
        endAShow(*store);
        c.whileFull(*store);
        // Kept in memory only, the files as they were.
        EXPECT_EQ(store->settings().spotlightRadius, StageSettings().spotlightRadius + 10);
        EXPECT_EQ(store->show().sheets().size(), 1u);
        EXPECT_EQ(before("settings.json"), settingsBefore);
        EXPECT_EQ(before("runsheets.json"), sheetsBefore);

        disk.free();
        c.take(*store);
        EXPECT_TRUE(filesHoldTheStore(*store));
    }
}

// The copies kept aside of `name` in `dir`, each as the names of what it holds.
std::vector<std::vector<std::string>> keptAside(const fs::path& dir, const std::string& name) {
    std::vector<std::vector<std::string>> kept;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().rfind(name + ".damaged-", 0) == 0) {
            std::vector<std::string> names;
            for (const auto& inner : fs::directory_iterator(entry.path())) {
                names.push_back(inner.path().filename().string());
            }
            kept.push_back(names);
        }
    }
    return kept;
}

// A folder where a file belongs, there at launch or put there later: the next save moves it aside
// with all it holds and writes the file.
TEST(OwedSaves, AFolderInAFilesPlaceIsKeptAsideAndTheFileWritten) {
    struct Case {
        const char* file;
        std::function<void(StageStore&)> save;
    };
    const Case cases[] = {{"settings.json", changeSettings}, {"runsheets.json", endAShow}};
    for (const Case& c : cases) {
        for (const bool atLaunch : {true, false}) {
            SCOPED_TRACE(std::string(c.file) + (atLaunch ? " at launch" : " later"));
            testkit::TempDir dir;
            const auto putFolder = [&] {
                fs::remove(dir / c.file);
                fs::create_directory(dir / c.file);
                ASSERT_TRUE(base::writeFileAtomically(dir / c.file / "notes.txt", "mine"));
            };
            if (atLaunch) {
                putFolder();
            }
            auto store = StageStore::demo(demoMoment(), dir.path(), StageSettings(), demoMac(), false);
            store->tick();
            if (!atLaunch) {
                c.save(*store);
                putFolder();
            }

            c.save(*store);
            EXPECT_TRUE(fs::is_regular_file(dir / c.file));
            EXPECT_TRUE(filesHoldTheStore(*store));
            EXPECT_EQ(keptAside(dir.path(), c.file), (std::vector<std::vector<std::string>>{{"notes.txt"}}));
        }
    }
}

// One that cannot be moved (a file system is mounted on it) keeps the save owed until it can.
TEST(OwedSaves, AFolderThatCannotBeMovedKeepsTheSaveOwed) {
    testkit::TempDir dir;
    fs::create_directory(dir / "settings.json");
    auto mounted = std::make_unique<FullFolder>(dir / "settings.json");
    if (!mounted->mounted()) {
        GTEST_SKIP() << "cannot mount a small file system (needs root): " << mounted->error;
    }
    auto store = StageStore::demo(demoMoment(), dir.path(), StageSettings(), demoMac(), false);
    changeSettings(*store);
    store->tick();
    EXPECT_FALSE(fs::is_regular_file(dir / "settings.json"));

    mounted.reset();
    store->tick();
    EXPECT_EQ(SettingsFile::load(dir / "settings.json"), store->settings());
    EXPECT_EQ(keptAside(dir.path(), "settings.json").size(), 1u);
}

} // namespace
} // namespace corvelane
