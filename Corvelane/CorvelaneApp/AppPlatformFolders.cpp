// The live copy's hold on its two folders. A folder deleted at its place, or renamed away from it
// and perhaps replaced, is no longer this copy's: within a second the copy makes the folder again
// at its place and locks it, so no second copy takes it, and writes in it what belongs there. A
// folder renamed away is left as it is. A journal deleted from the folder, or written over from
// outside, is written again too, and a runtime folder opened to others is closed to them again.
//
// The store writes through the data folder's descriptor, so a save let through in the second
// before this watch notices that the folder was renamed away lands in that folder, wherever it
// lies now, and never in one put in its place (a folder deleted takes no file at all). That is
// sound: the folder is still this copy's, locked by it, and already held this run's journal when it
// went, which the save only brings up to date, whole; nothing of another copy's is touched, and the
// files are all written again in the folder made anew at the path.

#include "Corvelane/CorvelaneApp/AppPlatform.hpp"
#include "CorvelaneCore/Stage/KnownApps.hpp"
#include "Platform/Runtime/PrivateFolder.hpp"

#include <cstdio>
#include <system_error>

namespace corvelane {

void AppPlatform::keepFolders() {
    keepRuntimeFolder();
    keepDataFolder();
}

void AppPlatform::sayOnce(std::optional<std::string>& said, std::optional<std::string> problem) {
    if (problem && problem != said) {
        std::fprintf(stderr, "%s\n", problem->c_str());
    }
    said = std::move(problem);
}

void AppPlatform::keepRuntimeFolder() {
    if (!lock_) {
        return; // another copy answers links and cues in this runtime folder
    }
    lock_->forgetLookers();
    std::optional<std::string> problem;
    try {
        if (!lock_->inPlace()) {
            // Made again as at launch, and closed to others; the path's lock kept every other copy
            // out meanwhile.
            platform::runtime::preparePrivateFolder(paths_.runtimeDir(), KnownApps::corvelane);
            if (!lock_->retake()) {
                problem = "another process holds " +
                          platform::runtime::InstanceLock::file(lock_->folder()).string();
            }
        } else {
            // Opened to others since, it would turn every sender away.
            platform::runtime::closePrivateFolder(lock_->folder());
        }
        if (!problem && !(listener_ && listener_->inPlace())) {
            // No client can reach the socket that went: links and cues wait on the new one.
            listener_.reset();
            openSocket();
            serve();
        }
    } catch (const std::exception& error) {
        problem = error.what();
    }
    sayOnce(runtimeFolderProblem_, problem ? std::optional(linksCannotReach(*problem)) : std::nullopt);
}

void AppPlatform::keepDataFolder() {
    if (!dataFolderLock_) {
        return;
    }
    dataFolderLock_->forgetLookers();
    if (dataFolderLock_->inPlace()) {
        store().keepJournal();
        return;
    }
    bool taken = false;
    try {
        std::filesystem::create_directories(dataFolder_);
        taken = dataFolderLock_->retake();
    } catch (const std::system_error& error) {
        sayOnce(dataFolderProblem_, "Corvelane can't make its data folder " + dataFolder_.string() +
                                        " again (" + error.code().message() +
                                        "), so its journal is not on disk until it can.");
        return;
    }
    if (!taken) {
        // Reached through another path, the folder is another live copy's now, and the two must
        // never both change the Mac. Only this copy knows what it changed: it puts that back,
        // writing nothing in the other's folder, and ends.
        printError("Corvelane found its data folder " + dataFolder_.string() +
                   " held by another copy, so it puts back what it changed and quits.");
        store().leaveFiles();
        store().shutdown();
        exit(1);
        return;
    }
    sayOnce(dataFolderProblem_, std::nullopt);
    if (heldFolder_) {
        heldFolder_->hold(dataFolderLock_->descriptor());
    }
    // The files went with the folder: the journal first, so a crash from now on puts the Mac back.
    store().writeFilesAgain();
}

} // namespace corvelane
