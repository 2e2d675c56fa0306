// The folder of the store's files, or the journal in it, taken from under it: made anew, it gets
// every file again, whole; held by another copy, it is left to that copy.

#include "Corvelane/Store/StageStore.hpp"
#include "CorvelaneCore/Stage/RunSheetFile.hpp"
#include "CorvelaneCore/Stage/SettingsFile.hpp"

namespace corvelane {

bool StageStore::saveJournal() {
    return director_->store()->save(director_->journalled(), clockNow());
}

void StageStore::writeFilesAgain() {
    // The journal first: what the Mac holds of this run's changes is on disk again once it is.
    journalOwed_ = !saveJournal();
    saveSettings();
    saveSheets();
}

void StageStore::keepJournal() {
    // The files deleted are the same loss as their folder deleted: a crash would leave the Mac
    // as the show made it, with no journal to put it back.
    if (director_->store()->takeDisplaced() && !journalOwed_) {
        writeFilesAgain();
    }
}

void StageStore::leaveFiles() {
    director_->store()->freeze();
    journalOwed_ = false;
    settingsFile_ = StoreFile(std::nullopt, SettingsFile::isDamaged);
    sheetsFile_ = StoreFile(std::nullopt, RunSheetFile::isDamaged);
    // A restore the folder's loss stopped waits for a journal this copy will never write again:
    // it is made now, so the shutdown that follows leaves nothing of this copy's on the Mac.
    retryPuttingBack();
}

} // namespace corvelane
