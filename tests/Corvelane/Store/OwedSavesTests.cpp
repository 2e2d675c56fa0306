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
#include <string>
#include <vector>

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
            GTEST_SKIP() << disk.error;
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

// A live app's quit that still cannot save what the user changed says so once on standard error,
// naming the file and why; a quit that saves everything, or whose failed save loses nothing (the
// file holds what the store does), says nothing.
TEST(OwedSaves, AQuitThatCannotSaveSaysOnceWhatIsLost) {
    const auto both = [](StageStore& store) {
        changeSettings(store);
        endAShow(store);
    };
    const auto nothing = [](StageStore&) {};
    struct Case {
        const char* name;
        std::function<void(StageStore&)> withRoom;
        std::function<void(StageStore&)> whileFull;
        bool roomAtQuit;
        std::vector<std::string> lost;
    };
    const Case cases[] = {
        {"a setting changed on the full disk", nothing, changeSettings, false, {"settings"}},
        {"a show ended on the full disk", nothing, endAShow, false, {"run sheets"}},
        {"both", nothing, both, false, {"settings", "run sheets"}},
        {"both saved before the disk filled", both, nothing, false, {}},
        {"both saved at the quit", nothing, both, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::LiveRig rig;
        FullFolder disk(rig.folder.path());
        if (!disk.mounted()) {
            GTEST_SKIP() << disk.error;
        }
        disk.free();
        auto store = rig.make();
        store->startLive();
        c.withRoom(*store);
        disk.fill();
        c.whileFull(*store);
        if (c.roomAtQuit) {
            disk.free();
        }

        std::string expected;
        for (const std::string& what : c.lost) {
            const auto file = rig.file(what == "settings" ? "settings.json" : "runsheets.json");
            expected += "Corvelane can't write its " + what + " to " + file.string() +
                        " (No space left on device), so it quits without saving them.\n";
        }
        ::testing::internal::CaptureStderr();
        store->shutdown();
        store->shutdown(); // a signal after the quit: said once
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), expected);
    }
}

// Where the copies kept aside of `name` in `dir` lie.
std::vector<fs::path> keptAside(const fs::path& dir, const std::string& name) {
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().rfind(name + ".damaged-", 0) == 0) {
            kept.push_back(entry.path());
        }
    }
    return kept;
}

// Anything but a readable file where a file belongs (a folder, a damaged file), there at launch or
// put there later: the next save keeps it aside whole and writes the file.
TEST(OwedSaves, WhatLiesInAFilesPlaceIsKeptAsideAndTheFileWritten) {
    struct File {
        const char* name;
        std::function<void(StageStore&)> save;
    };
    // Puts something at a path; where what it holds is found once it is kept aside at another.
    struct Thing {
        const char* name;
        std::function<void(const fs::path&)> put;
        std::function<fs::path(const fs::path&)> mine;
    };
    const File files[] = {{"settings.json", changeSettings}, {"runsheets.json", endAShow}};
    const Thing things[] = {
        {"a folder",
         [](const fs::path& at) {
             fs::create_directory(at);
             ASSERT_TRUE(base::writeFileAtomically(at / "notes.txt", "mine"));
         },
         [](const fs::path& kept) { return kept / "notes.txt"; }},
        {"a damaged file", [](const fs::path& at) { ASSERT_TRUE(base::writeFileAtomically(at, "mine")); },
         [](const fs::path& kept) { return kept; }},
    };
    for (const File& file : files) {
        for (const Thing& thing : things) {
            for (const bool atLaunch : {true, false}) {
                SCOPED_TRACE(std::string(thing.name) + " as " + file.name +
                             (atLaunch ? " at launch" : " later"));
                testkit::TempDir dir;
                const auto put = [&] {
                    fs::remove(dir / file.name);
                    thing.put(dir / file.name);
                };
                if (atLaunch) {
                    put();
                }
                auto store = StageStore::demo(demoMoment(), dir.path(), StageSettings(), demoMac(), false);
                store->tick();
                if (!atLaunch) {
                    file.save(*store);
                    put();
                }

                file.save(*store);
                EXPECT_TRUE(fs::is_regular_file(dir / file.name));
                EXPECT_TRUE(filesHoldTheStore(*store));
                const auto kept = keptAside(dir.path(), file.name);
                ASSERT_EQ(kept.size(), 1u);
                EXPECT_EQ(base::readWholeFile(thing.mine(kept[0])), "mine");
            }
        }
    }
}

// One that cannot be moved (a file system is mounted on it) keeps the save owed until it can.
TEST(OwedSaves, AFolderThatCannotBeMovedKeepsTheSaveOwed) {
    testkit::TempDir dir;
    fs::create_directory(dir / "settings.json");
    auto mounted = std::make_unique<FullFolder>(dir / "settings.json");
    if (!mounted->mounted()) {
        GTEST_SKIP() << mounted->error;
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
