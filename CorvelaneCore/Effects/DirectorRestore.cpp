// Putting changes back, noticing changes made by hand, and recovery after a crash.

#include "CorvelaneCore/Effects/Director.hpp"

#include <algorithm>
#include <set>

namespace corvelane {

namespace {

// How long a restore waiting for its display survives across launches.
constexpr double deferredLifetime = 604800; // seven days

constexpr const char* restoreUnjournalled =
    "Corvelane couldn't write its journal, so this waits to be put back.";

// Whether putting the entry back must wait for a journal that can record it. A change that does
// not outlive the app goes with it anyway, and a later launch drops its entry unread, so only the
// others could be put back twice, over what the user set meanwhile.
bool needsRecord(const JournalEntry& entry) {
    return outlivesApp(entry.key.kind);
}

// An entry whose last owner let go while the journal could not record the restore.
bool waitsForJournal(const JournalEntry& entry) {
    return entry.owners.empty() && entry.state != EntryState::deferred && needsRecord(entry);
}

// An applied change old enough to read back for a hand change.
bool settled(const JournalEntry& entry, TimePoint now, double settleTime) {
    return entry.state == EntryState::applied && entry.changed &&
           entry.key.kind != EffectKind::doNotDisturb && secondsBetween(entry.at, now) >= settleTime;
}

} // namespace

bool Director::changedByHand(const JournalEntry& entry, const std::optional<JournalValue>& current) {
    return current && !entry.after.matches(current);
}

bool Director::watchedUnheld(const JournalEntry& entry, TimePoint now) const {
    return entry.owners.empty() && needsRecord(entry) && settled(entry, now, settleTime);
}

CueOutcome Director::restoreWaits() {
    return CueOutcome::failed(restoreUnjournalled);
}

CueOutcome Director::restore(const JournalEntry& entry) {
    if (!entry.changed) {
        return CueOutcome::alreadyBack();
    }
    if (entry.state == EntryState::userChanged) {
        return CueOutcome::leftAlone();
    }
    const auto current = system_->read(entry.key);
    if (!current) {
        switch (entry.key.kind) {
        case EffectKind::doNotDisturb:
            // Never readable: written back blind, unless nothing was changed.
            if (entry.before && entry.before->matches(entry.after)) {
                return CueOutcome::alreadyBack();
            }
            return write(entry.key, entry.before.value_or(JournalValue::boolean(false)));
        case EffectKind::displayMode:
            return CueOutcome::deferred();
        default:
            return CueOutcome::gone();
        }
    }
    if (current->matches(entry.after)) {
        if (!entry.before) {
            return CueOutcome::alreadyBack();
        }
        return write(entry.key, *entry.before);
    }
    if (entry.before && current->matches(entry.before)) {
        return CueOutcome::alreadyBack();
    }
    // A third value: the user chose it, so it stays.
    return CueOutcome::leftAlone();
}

CueOutcome Director::write(const EffectKey& key, const JournalValue& value) {
    try {
        system_->write(key, value);
        return CueOutcome::restored();
    } catch (const StageError& error) {
        if (error.isTargetGone()) {
            return key.kind == EffectKind::displayMode ? CueOutcome::deferred() : CueOutcome::gone();
        }
        return CueOutcome::failed(describe(error));
    } catch (...) {
        return CueOutcome::failed(describe(std::current_exception()));
    }
}

bool Director::journalRecords() {
    // Whatever stops this save, something waits for it.
    if (!saveJournal(Durability::atomicOnly)) {
        noteRefusal(store_->saveFailure());
        return false;
    }
    if (entries_.empty() && unfiled_.empty()) {
        if (const auto refused = store_->creationRefused(clock())) {
            noteRefusal(refused);
            return false;
        }
    }
    journalRefusal_.reset();
    return true;
}

void Director::noteRefusal(const std::error_code& why) {
    const auto folder = store_->url() ? store_->url()->parent_path().string() : std::string();
    // A file beside the journal that stopped it is named: the folder itself may be fine.
    const auto& blockedBy = store_->saveBlockedBy();
    const auto cause = blockedBy ? blockedBy->filename().string() + ": " + why.message() : why.message();
    journalRefusal_ = "Corvelane can't write its journal in " + folder + " (" + cause +
                      "), so it leaves the Mac as it is and puts it back once it can.";
}

CueOutcome Director::undo(std::size_t at) {
    // Saved held by nobody before the Mac is touched: that save proves the journal can record
    // the restore, and a crash before the restore leaves the entry for the next launch.
    if (needsRecord(entries_[at]) && !journalRecords()) {
        // The entry stays, with no owner, until putBackWaiting() or the next launch puts it back.
        const auto outcome = restoreWaits();
        record(entries_[at].key, outcome);
        return outcome;
    }
    return putBack(at);
}

CueOutcome Director::putBack(std::size_t at) {
    const auto entry = entries_[at];
    const auto outcome = restore(entry);
    if (outcome == CueOutcome::deferred()) {
        entries_[at].state = EntryState::deferred;
        entries_[at].owners.clear();
    } else {
        // A failed restore is dropped too: it is not tried again.
        if (putBacks_ == PutBacks::keptUntilFiled) {
            unfiled_.push_back(entry);
        }
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
    }
    save();
    record(entry.key, outcome);
    return outcome;
}

std::vector<EffectKey> Director::reconcile() {
    const auto now = clock();
    std::vector<EffectKey> marked;
    std::vector<std::size_t> quit;
    const auto count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        auto& entry = entries_[i];
        // One nobody holds (a dead run's, or one waiting to be put back) is watched by its
        // put-back (watchUnheld()), which tells it in its own sheet.
        if (entry.owners.empty() || !settled(entry, now, settleTime)) {
            continue;
        }
        const auto current = system_->read(entry.key);
        if (changedByHand(entry, current)) {
            entry.state = EntryState::userChanged;
            marked.push_back(entry.key);
            record(entry.key, CueOutcome::leftAlone());
        } else if (!current && entry.key.kind == EffectKind::appHidden) {
            quit.push_back(i); // the hidden app has quit
        }
    }
    for (auto it = quit.rbegin(); it != quit.rend(); ++it) {
        record(entries_[*it].key, CueOutcome::gone());
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(*it));
    }
    if (!marked.empty() || !quit.empty()) {
        save();
    }
    return marked;
}

void Director::watchUnheld() {
    const auto now = clock();
    bool marked = false;
    for (auto& entry : entries_) {
        if (watchedUnheld(entry, now) && changedByHand(entry, system_->read(entry.key))) {
            entry.state = EntryState::userChanged;
            marked = true;
        }
    }
    if (marked) {
        save();
    }
}

std::vector<CueRecord> Director::recoverAtLaunch(PutBacks putBacks) {
    const bool kept = putBacks == PutBacks::keptUntilFiled;
    if (recoveryWaits_) {
        // What the user changed since the launch is theirs; what changed while no copy ran is
        // read by the restore itself.
        watchUnheld();
    }
    // What the previous process left is its recovery's alone: no show or switch of this run holds
    // it, watches it or releases it while the recovery waits.
    for (auto& entry : entries_) {
        entry.owners.clear();
    }
    if (!entries_.empty()) {
        recoveryWaits_ = std::any_of(entries_.begin(), entries_.end(), needsRecord) && !journalRecords();
    }
    if (recoveryWaits_) {
        return {};
    }
    // What this run wanted meanwhile takes up the dead run's changes it wants as they are, so a
    // live show's plan stays on the screen; only the rest is put back. Claims a full disk still
    // refuses wait on, and the recovery does not wait for them.
    reclaimRefused();
    const auto logLength = log_.size();
    if (leftByQuit_) {
        // What the quit left is dealt with now, or was before it was started again.
        store_->forgetQuit();
    }
    if (entries_.empty()) {
        return {};
    }
    // Newest first; walking backwards keeps the positions still to visit valid.
    for (std::size_t i = entries_.size(); i-- > 0;) {
        const auto entry = entries_[i];
        if (!entry.owners.empty()) {
            continue;
        }
        if (!outlivesApp(entry.key.kind)) {
            // Holds and overlays died with the process that made them, unrecorded, unless that
            // process had let go of them at a show's end whose sheet it never saved: that show's
            // put-backs are told here.
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
            if (kept && letGoAtOpen_.contains(entry.id)) {
                unfiled_.push_back(entry);
                record(entry.key, CueOutcome::alreadyBack());
            }
            continue;
        }
        const auto outcome = restore(entry);
        if (outcome == CueOutcome::deferred() && secondsBetween(entry.at, clock()) < deferredLifetime) {
            entries_[i].state = EntryState::deferred;
        } else {
            if (kept) {
                unfiled_.push_back(entry);
            }
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        }
        record(entry.key, outcome);
    }
    save();
    return recordsSince(logLength);
}

std::vector<CueRecord> Director::retryDeferred() {
    const auto logLength = log_.size();
    const bool anyDeferred = std::any_of(entries_.begin(), entries_.end(), [](const JournalEntry& entry) {
        return entry.state == EntryState::deferred;
    });
    // A dead run's restores wait for its recovery, which puts them back in its own sheet.
    if (recoveryWaits_ || (anyDeferred && !journalRecords())) {
        return {};
    }
    for (std::size_t i = entries_.size(); i-- > 0;) {
        if (entries_[i].state != EntryState::deferred) {
            continue;
        }
        const auto entry = entries_[i];
        const auto outcome = restore(entry);
        if (outcome == CueOutcome::deferred()) {
            continue;
        }
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        record(entry.key, outcome);
    }
    save();
    return recordsSince(logLength);
}

std::vector<CueRecord> Director::putBackWaiting() {
    if (recoveryWaits_) {
        return {};
    }
    const bool waiting = std::any_of(entries_.begin(), entries_.end(), waitsForJournal);
    if (waiting) {
        watchUnheld();
    }
    // A refusal told of stands until the journal can be saved, also once nothing waits (all
    // claimed again meanwhile, only claims were refused, or a save after a restore failed).
    // Owners still on take up first what they want of what waits, so nothing is put back before
    // their claims are made. Each claim's own save proves the journal can record it: on a full
    // disk a rewrite of the journal as it is proves nothing for them (the reserve makes its room),
    // and every try would give the reserve up for a moment.
    if ((!waiting && !journalRefusal_) || !reclaimRefused() || !journalRecords()) {
        return {};
    }
    const auto logLength = log_.size();
    for (std::size_t i = entries_.size(); i-- > 0 && !journalRefusal_;) {
        if (waitsForJournal(entries_[i])) {
            putBack(i);
        }
    }
    return recordsSince(logLength);
}

void Director::quitting() {
    // A recovery still waiting holds what the previous run left, whatever ended that run.
    if (!recoveryWaits_ && std::any_of(entries_.begin(), entries_.end(), waitsForJournal)) {
        store_->noteQuit(clock());
    }
}

std::vector<std::string> Director::ownersFullyOverridden() const {
    std::set<std::string> owners; // std::string ordering: plain character comparison
    for (const auto& entry : entries_) {
        owners.insert(entry.owners.begin(), entry.owners.end());
    }
    std::vector<std::string> result;
    for (const auto& owner : owners) {
        bool any = false;
        bool all = true;
        for (const auto& entry : entries_) {
            if (!entry.changed ||
                std::find(entry.owners.begin(), entry.owners.end(), owner) == entry.owners.end()) {
                continue;
            }
            any = true;
            all = all && entry.state == EntryState::userChanged;
        }
        if (any && all) {
            result.push_back(owner);
        }
    }
    return result;
}

} // namespace corvelane
