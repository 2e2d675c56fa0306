// The folder of a live store's files taken from under it: made anew, it gets every file back
// whole (what cannot be written at once is written at a later tick); left to another copy, the
// store writes nothing there, and its shutdown still puts back what it changed.
#include "CorvelaneCore/Effects/JournalStore.hpp"
#include "CorvelaneCore/Stage/RunSheetFile.hpp"
#include "CorvelaneCore/Stage/SettingsFile.hpp"
#include "StoreFixture.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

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

} // namespace
} // namespace corvelane
