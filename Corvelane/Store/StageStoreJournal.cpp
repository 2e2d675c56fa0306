// The journal's side of the store: the recovery at launch, the restores that wait while the
// journal cannot be rewritten, and why it cannot.

#include "Corvelane/Store/StageStore.hpp"

#include <cstdio>

namespace corvelane {

void StageStore::recover(bool atLaunch) {
    bool recoveredSheet = false;
    holdingSheetSaves([&] {
        if (auto sheet = show_->recoverAtLaunch(Director::PutBacks::keptUntilFiled)) {
            publish(recoveryWaited_, [atLaunch] { return !atLaunch; });
            setRecovered(std::move(sheet));
            recoveredSheet = true;
        }
    });
    if (recoveredSheet) {
        saveSheets();
    }
    // Saved or not, the journal lets go of what the recovery put back.
    director_->filed();
    noteJournalProblem();
}

void StageStore::retryPuttingBack() {
    if (director_->recoveryWaits()) {
        recover(false);
    } else {
        show_->putBackWaiting();
    }
}

void StageStore::noteJournalProblem() {
    const auto& problem = director_->journalRefusal();
    if (problem == journalProblem_) {
        return;
    }
    if (problem && liveServices()) {
        std::fprintf(stderr, "%s\n", problem->c_str());
    }
    publish(journalProblem_, [&problem] { return problem; });
}

} // namespace corvelane
