// The folder of a live store's files taken from under it: made anew, it gets every file back
// whole (what cannot be written at once is written at a later tick); left to another copy, the
// store writes nothing there, and its shutdown still puts back what it changed.
#include "CorvelaneCore/Effects/JournalStore.hpp"
#include "CorvelaneCore/Stage/RunSheetFile.hpp"
#include "CorvelaneCore/Stage/SettingsFile.hpp"
#include "Foundation/AtomicFile.hpp"
#include "StoreFixture.hpp"
#include "Support/FolderHold.hpp"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace corvelane {
namespace {

namespace fs = std::filesystem;
using testkit::LiveRig;

const EffectKey dock(EffectKind::dockAutohide);

// A live store with a setting changed, a show in its history and the Dock hidden by a switch.
std::shared_ptr<StageStore> storeWithAllItsFiles(LiveRig& rig) {
    auto store = rig.make();
    store->startLive();
    store->editSettings([](StageSettings& settings) { settings.spotlightRadius += 10; });
    store->startShow("Started by hand", false);
    store->stopShow();
    store->setSwitch(SwitchKind::hideDock, true);
    return store;
}

testing::AssertionResult filesHoldTheStore(const LiveRig& rig, const StageStore& store) {
    if (JournalStore(rig.file("journal.json")).load() != store.director().entries()) {
        return testing::AssertionFailure() << "journal.json holds another journal";
    }
    if (SettingsFile::load(rig.file("settings.json")) != store.settings()) {
        return testing::AssertionFailure() << "settings.json holds other settings";
    }
    const auto sheets = RunSheetFile::load(rig.file("runsheets.json"));
    if (sheets.size() != 1 || sheets.front().id != store.show().sheets().front().id) {
        return testing::AssertionFailure() << "runsheets.json holds " << sheets.size() << " sheets";
    }
    return testing::AssertionSuccess();
}

TEST(StoreFolder, AFolderMadeAnewGetsEveryFileBackWhole) {
    LiveRig rig;
    auto store = storeWithAllItsFiles(rig);
    ASSERT_FALSE(store->director().entries().empty());
    ASSERT_TRUE(filesHoldTheStore(rig, *store));

    fs::remove_all(rig.folder.path());
    fs::create_directory(rig.folder.path());
    store->tick();
    EXPECT_TRUE(fs::is_empty(rig.folder.path())); // nothing the store does now writes them
    store->writeFilesAgain();
    EXPECT_TRUE(filesHoldTheStore(rig, *store));

    // Something in the folder's place: each file is owed until a tick can write it.
    fs::remove_all(rig.folder.path());
    std::ofstream(rig.folder.path()) << "in the way";
    store->writeFilesAgain();
    store->tick();
    fs::remove(rig.folder.path());
    fs::create_directory(rig.folder.path());
    store->tick();
    EXPECT_TRUE(filesHoldTheStore(rig, *store));
}

// Each file in the folder deleted, or the journal replaced by another file, while a change is in
// force: the next look writes them all again, also when a change wrote the journal first. While nothing is in
// force, or once the files are left to another copy, a look writes nothing.
TEST(StoreFolder, AJournalTakenFromTheFolderIsWrittenAgainWithTheOtherFiles) {
    const auto deleteFiles = [](const fs::path& folder) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            fs::remove(entry.path());
        }
    };
    LiveRig rig;
    auto store = storeWithAllItsFiles(rig);
    ASSERT_FALSE(store->director().entries().empty());

    deleteFiles(rig.folder.path());
    store->keepJournal();
    EXPECT_TRUE(filesHoldTheStore(rig, *store));
    // The journal written anew by a change before the look: what went with it is written still.
    deleteFiles(rig.folder.path());
    store->setSwitch(SwitchKind::darkMode, true);
    store->keepJournal();
    EXPECT_TRUE(filesHoldTheStore(rig, *store));

    ASSERT_TRUE(base::writeFileAtomically(rig.file("journal.json"), R"({"entries": [], "version": 1})"));
    store->keepJournal();
    EXPECT_TRUE(filesHoldTheStore(rig, *store));

    store->leaveFiles();
    deleteFiles(rig.folder.path());
    store->keepJournal();
    EXPECT_TRUE(fs::is_empty(rig.folder.path()));

    // Nothing in force: no journal is owed.
    LiveRig idle;
    auto quiet = idle.make();
    quiet->startLive();
    quiet->startShow("Started by hand", false);
    quiet->stopShow();
    ASSERT_TRUE(quiet->director().entries().empty());
    deleteFiles(idle.folder.path());
    quiet->keepJournal();
    EXPECT_TRUE(fs::is_empty(idle.folder.path()));
}

TEST(StoreFolder, AFolderLeftToAnotherCopyIsNeverWrittenAndTheMacIsPutBack) {
    LiveRig rig;
    auto store = storeWithAllItsFiles(rig);
    store->startShow("Started by hand", false);
    ASSERT_EQ(rig.mac->values.at(dock), JournalValue::boolean(true));

    fs::remove_all(rig.folder.path());
    fs::create_directory(rig.folder.path());
    store->leaveFiles();
    store->editSettings([](StageSettings& settings) { settings.spotlightRadius += 10; });
    store->tick();
    store->shutdown();
    EXPECT_TRUE(fs::is_empty(rig.folder.path()));
    EXPECT_EQ(rig.mac->values.at(dock), JournalValue::boolean(false));
    EXPECT_FALSE(store->director().hasOutstanding());
}

// Another copy's folder put in the place of the one held, before the copy's next look: what the
// store saves meanwhile is owed and written nowhere, a restore waits, and once the store leaves its
// files it still puts the whole Mac back.
TEST(StoreFolder, AFolderPutInThePlaceOfTheOneHeldIsNeverWritten) {
    LiveRig rig;
    rig.folderHeld = testkit::holdFolderAt(rig.folder.path());
    auto store = storeWithAllItsFiles(rig);
    testkit::TempDir others;
    testkit::exchangePlaces(others.path(), rig.folder.path());

    store->editSettings([](StageSettings& settings) { settings.spotlightRadius += 10; });
    store->setSwitch(SwitchKind::hideDock, false);
    store->keepJournal();
    store->tick();
    EXPECT_TRUE(fs::is_empty(rig.folder.path()));
    EXPECT_EQ(rig.mac->values.at(dock), JournalValue::boolean(true));
    EXPECT_TRUE(store->journalProblem());

    store->leaveFiles();
    store->shutdown();
    EXPECT_TRUE(fs::is_empty(rig.folder.path()));
    EXPECT_EQ(rig.mac->values.at(dock), JournalValue::boolean(false));
    EXPECT_FALSE(store->director().hasOutstanding());
}

// Another copy's folder swapped into the place of the one held between the look that lets a save
// through and the save itself: the save lands in the folder held, wherever it lies now, and none
// in the other; once the folder held is back, every file holds the store again.
TEST(StoreFolder, AFolderSwappedInDuringASaveIsNeverWritten) {
    const std::vector<std::pair<const char*, std::function<void(StageStore&)>>> saves = {
        {"settings",
         [](StageStore& store) { store.editSettings([](StageSettings& s) { s.spotlightRadius += 10; }); }},
        {"journal", [](StageStore& store) { store.setSwitch(SwitchKind::darkMode, true); }},
        {"run sheets", [](StageStore& store) { store.clearSheets(); }},
    };
    LiveRig rig;
    rig.folderHeld = testkit::holdFolderAt(rig.folder.path());
    auto store = storeWithAllItsFiles(rig);
    testkit::TempDir others;
    for (const auto& [what, save] : saves) {
        SCOPED_TRACE(what);
        rig.folderHeld->afterLook = [&, swapped = false]() mutable {
            if (!std::exchange(swapped, true)) {
                testkit::exchangePlaces(others.path(), rig.folder.path());
            }
        };
        save(*store);
        rig.folderHeld->afterLook = nullptr;
        EXPECT_TRUE(fs::is_empty(rig.folder.path()));
        testkit::exchangePlaces(others.path(), rig.folder.path());
        store->tick();
    }
    EXPECT_TRUE(JournalStore(rig.file("journal.json")).load() == store->director().entries());
    EXPECT_EQ(SettingsFile::load(rig.file("settings.json")), store->settings());
    EXPECT_TRUE(RunSheetFile::load(rig.file("runsheets.json")).empty());
}

} // namespace
} // namespace corvelane
