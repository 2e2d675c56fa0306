/*
 * Implements the Director's claim and release paths over an in-memory list of journal entries,
 * each listing its owners. A claim reads the system, saves the entry with the waiting write-ahead
 * save, writes, and only then marks the entry applied. A release drops the owner and, when it was
 * the last one, hands the entry to undo(). Each public step appends CueRecords to log_, and the
 * batch calls return the slice added since they began. Claims the journal cannot record wait with
 * their owner in refused_ until reclaimRefused() makes them again in order.
 */
#include "CorvelaneCore/Effects/Director.hpp"

#include "Foundation/Assert.hpp"

#include <algorithm>
#include <utility>

namespace corvelane {

Director::Director(std::shared_ptr<StageSystem> system, std::shared_ptr<JournalStore> store, Clock clock)
    : clock(std::move(clock)), system_(std::move(system)), store_(std::move(store)) {
    // By this point the parameter clock has been moved into the member, so the member is read
    // through this->.
    auto opened = store_->open(this->clock());
    entries_ = std::move(opened.entries);
    journalDamage_ = std::move(opened.damage);
    leftByQuit_ = opened.leftByQuit;
    // This is computed before recoverAtLaunch() clears every owner, while an empty owner list
    // still shows that the previous run had let go.
    for (const auto& entry : entries_) {
        if (entry.owners.empty() && !outlivesApp(entry.key.kind)) {
            letGoAtOpen_.insert(entry.id);
        }
    }
}

std::optional<std::size_t> Director::position(const EffectKey& key) const {
    // A linear scan that returns the first entry with the key. Claims append a new entry only when
    // none is found, so they keep one entry per key.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].key == key) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<JournalEntry> Director::entry(const EffectKey& key) const {
    if (const auto at = position(key)) {
        return entries_[*at];
    }
    return std::nullopt;
}

std::vector<std::string> Director::owners(const EffectKey& key) const {
    if (const auto at = position(key)) {
        return entries_[*at].owners;
    }
    return {};
}

bool Director::isHeld(const EffectKey& key, const std::string& owner) const {
    const auto list = owners(key);
    return std::find(list.begin(), list.end(), owner) != list.end();
}

std::vector<EffectKey> Director::keys(const std::string& heldBy) const {
    std::vector<EffectKey> out;
    for (const auto& entry : entries_) {
        if (std::find(entry.owners.begin(), entry.owners.end(), heldBy) != entry.owners.end()) {
            out.push_back(entry.key);
        }
    }
    return out;
}

void Director::record(const EffectKey& key, const CueOutcome& outcome) {
    log_.emplace_back(key, outcome, clock());
}

std::vector<CueRecord> Director::recordsSince(std::size_t logLength) const {
    // Example: with four records before claimAll() and two cues claimed, logLength is 4 and
    // records 4 and 5 are returned. clearLog() must not run between taking the length and this
    // call.
    BASE_ASSERT(logLength <= log_.size(), "the log only grows during a call");
    return std::vector<CueRecord>(log_.begin() + static_cast<std::ptrdiff_t>(logLength), log_.end());
}

std::string Director::describe(const std::exception& error) {
    if (const auto* stage = dynamic_cast<const StageError*>(&error)) {
        return stage->description();
    }
    return error.what();
}

std::string Director::describe(const std::exception_ptr& error) {
    try {
        // Rethrowing is how the stored exception's type is recovered; anything not derived from
        // std::exception gets the fixed sentence.
        std::rethrow_exception(error);
    } catch (const std::exception& known) {
        return describe(known);
    } catch (...) {
        return "an unknown error occurred";
    }
}

std::vector<JournalEntry> Director::journalled() const {
    auto all = entries_;
    // An unfiled entry whose key has been claimed again is left out, because the live entry stands
    // for it.
    for (const auto& entry : unfiled_) {
        if (!position(entry.key)) {
            all.push_back(entry);
        }
    }
    return all;
}

bool Director::saveJournal(Durability durability) {
    // No copy while nothing is unfiled, which is nearly always.
    return unfiled_.empty() ? store_->save(entries_, clock(), durability)
                            : store_->save(journalled(), clock(), durability);
}

bool Director::save() {
    if (saveJournal(Durability::atomicOnly)) {
        return true;
    }
    // A full disk stops no restore (the reserve is held for it), so what it stops here, such as
    // marking a hand change, is no reason to say that the Mac is left as it is.
    if (!JournalStore::fullDisk(store_->saveFailure())) {
        noteRefusal(store_->saveFailure());
    }
    return false;
}

bool Director::saveBeforeWrite() {
    if (saveJournal(Durability::onDisk)) {
        return true;
    }
    // The journal on disk is as it was before the claim, which is undone and waits, for room on
    // a full disk as for any other reason.
    noteRefusal(store_->saveFailure());
    return false;
}

CueOutcome Director::journalUnwritten(const EffectKey& key, const JournalValue& value,
                                      const std::string& owner) {
    // The cue is queued for its owner before the failed outcome is returned, so reclaimRefused()
    // can make it again later.
    refused_.emplace_back(owner, Cue{key, value});
    return claimRefused();
}

CueOutcome Director::claimRefused() {
    // This is built fresh on each call. reclaimRefused() detects a second refusal by comparing
    // with it, reason text included.
    return CueOutcome::failed(describe(StageError::journalUnwritten()));
}

void Director::forgetRefused(const EffectKey& key, const std::string& owner) {
    std::erase_if(refused_,
                  [&](const auto& claim) { return claim.first == owner && claim.second.key == key; });
}

void Director::dropRefused(const std::string& owner) {
    std::erase_if(refused_, [&](const auto& claim) { return claim.first == owner; });
}

bool Director::reclaimRefused() {
    // refused_ is emptied first so that a claim refused again is appended to it by
    // journalUnwritten() from inside makeClaim().
    auto waiting = std::exchange(refused_, {});
    for (auto next = waiting.begin(); next != waiting.end(); ++next) {
        const auto& [owner, cue] = *next;
        const auto outcome = makeClaim(cue.key, cue.value, owner);
        if (outcome == claimRefused()) {
            // Its own save proves the journal still cannot record it (a disk still full): it and
            // the claims after it wait on, in order, their refusal told already.
            refused_.insert(refused_.end(), std::next(next), waiting.end());
            return false;
        }
        record(cue.key, outcome);
        reclaimed_.emplace_back(owner, log_.back());
    }
    return true;
}

void Director::handOver(const EffectKey& key) {
    handedOver_.emplace_back(key, CueOutcome::leftAlone(), clock());
}

std::set<std::string> Director::unheldTargets(EffectKind kind) const {
    std::set<std::string> targets;
    for (const auto& entry : entries_) {
        if (entry.key.kind == kind && entry.owners.empty() && entry.state != EntryState::userChanged) {
            targets.insert(entry.key.target);
        }
    }
    return targets;
}

CueOutcome Director::claim(const EffectKey& key, const JournalValue& value, const std::string& owner) {
    const auto outcome = makeClaim(key, value, owner);
    record(key, outcome);
    return outcome;
}

CueOutcome Director::makeClaim(const EffectKey& key, const JournalValue& value, const std::string& owner) {
    // Availability is always asked first, whether or not the key is journalled.
    const auto availability = system_->availability(key.kind);
    // The newest claim of an owner stands for its earlier ones, refused or not.
    forgetRefused(key, owner);
    // While recovery waits, no claim touches the journal or the Mac; each one is queued as
    // refused.
    if (recoveryWaits_) {
        return journalUnwritten(key, value, owner);
    }
    if (const auto at = position(key)) {
        return claimExisting(*at, value, owner, availability);
    }
    return claimNew(key, value, owner, availability);
}

CueOutcome Director::claimNew(const EffectKey& key, const JournalValue& value, const std::string& owner,
                              const Availability& availability) {
    if (!availability.isReady()) {
        return CueOutcome::skipped(availability.note().value_or(""));
    }
    const auto current = system_->read(key);
    // Already at the wanted value: the entry is journalled as applied with no write, and saved
    // without waiting because the Mac is not touched.
    if (value.matches(current)) {
        entries_.emplace_back(key, current, value, std::vector<std::string>{owner}, EntryState::applied,
                              false, clock());
        save();
        return CueOutcome::alreadySo();
    }
    // Write-ahead: the entry is on disk as pending before the Mac is touched.
    entries_.emplace_back(key, current, value, std::vector<std::string>{owner}, EntryState::pending, true,
                          clock());
    const auto at = entries_.size() - 1;
    if (!saveBeforeWrite()) {
        // The entry was appended last, so pop_back() returns the list to its state before the
        // claim.
        entries_.pop_back();
        return journalUnwritten(key, value, owner);
    }
    std::optional<JournalValue> found;
    try {
        found = system_->write(key, value);
    } catch (...) {
        // A failed write leaves no entry: it is erased by position, and the removal is saved
        // without waiting.
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
        save();
        return CueOutcome::failed(describe(std::current_exception()));
    }
    BASE_ASSERT(at < entries_.size() && entries_[at].key == key, "the journal holds still during a write");
    auto& entry = entries_[at];
    // When the read gave no value but the write reported the value it replaced, that value becomes
    // before. If it already equals the claimed value, the claim changed nothing and the entry is
    // marked so.
    if (!entry.before && found) {
        entry.before = found;
        if (value.matches(found)) {
            entry.changed = false;
        }
    }
    entry.state = EntryState::applied;
    save();
    return CueOutcome::applied();
}

CueOutcome Director::claimExisting(std::size_t at, const JournalValue& value, const std::string& owner,
                                   const Availability& availability) {
    const auto current = system_->read(entries_[at].key);
    // A hand change no retry has seen yet is the user's all the same.
    if (watchedUnheld(entries_[at], clock()) && changedByHand(entries_[at], current)) {
        entries_[at].state = EntryState::userChanged;
    }
    auto copy = entries_[at];
    // A change nobody holds that the user has since taken over by hand is theirs now: claimed
    // again, it starts from what they set, as a new claim would.
    const bool takenOver = copy.owners.empty() && copy.state == EntryState::userChanged;
    const bool alreadyListed = std::find(copy.owners.begin(), copy.owners.end(), owner) != copy.owners.end();
    if (!alreadyListed) {
        copy.owners.push_back(owner);
    }
    // Example: an entry applied with after = X and claimed again with X while the Mac reads X is
    // not rewritten; the new owner just joins. Had the user set Y, current would no longer match
    // and X would be written again.
    const bool reapply = copy.state == EntryState::userChanged || copy.state == EntryState::deferred ||
                         !value.matches(copy.after) || (current && !value.matches(current));
    if (!reapply) {
        entries_[at] = copy;
        save();
        return alreadyListed ? CueOutcome::alreadySo() : CueOutcome::joined();
    }
    if (!availability.isReady()) {
        // When the system is unready, the owner is still added and saved, but nothing is written
        // and the state is unchanged.
        entries_[at] = copy;
        save();
        if (takenOver) {
            handOver(copy.key);
        }
        return CueOutcome::skipped(availability.note().value_or(""));
    }
    if (takenOver) {
        // Once taken over, the user's current value becomes what the put-back returns to, and only
        // a difference from it counts as a change.
        copy.before = current;
        copy.changed = false;
    }
    copy.after = value;
    copy.state = EntryState::pending;
    copy.at = clock();
    if (!copy.before) {
        copy.before = current;
    }
    copy.changed = copy.changed || !value.matches(current);
    const auto previous = std::exchange(entries_[at], copy);
    if (!saveBeforeWrite()) {
        // The saved copy is swapped back, so a refused re-claim leaves the entry and its owners as
        // they were, apart from a hand-change mark made above.
        entries_[at] = previous;
        return journalUnwritten(copy.key, value, owner);
    }
    if (takenOver) {
        handOver(copy.key);
    }
    std::optional<CueOutcome> failure;
    try {
        system_->write(copy.key, value);
    } catch (...) {
        failure = CueOutcome::failed(describe(std::current_exception()));
    }
    BASE_ASSERT(at < entries_.size() && entries_[at].key == copy.key,
                "the journal holds still during a write");
    // Applied either way: the entry keeps the new value it was re-journalled with.
    entries_[at].state = EntryState::applied;
    save();
    return failure.value_or(CueOutcome::applied());
}

std::vector<CueRecord> Director::claimAll(const std::vector<Cue>& cues, const std::string& owner) {
    const auto logLength = log_.size();
    for (const auto& cue : cues) {
        claim(cue.key, cue.value, owner);
    }
    return recordsSince(logLength);
}

std::optional<CueOutcome> Director::release(const EffectKey& key, const std::string& owner) {
    // Any refused claim for this owner and key is forgotten first, even when nothing is held and
    // absent is returned.
    forgetRefused(key, owner);
    const auto at = position(key);
    if (!at) {
        return std::nullopt;
    }
    auto& owners = entries_[*at].owners;
    if (std::find(owners.begin(), owners.end(), owner) == owners.end()) {
        return std::nullopt;
    }
    owners.erase(std::remove(owners.begin(), owners.end(), owner), owners.end());
    if (!owners.empty()) {
        save();
        record(key, CueOutcome::stillHeld());
        return CueOutcome::stillHeld();
    }
    // The last owner is gone: undo() records its own outcome, so none is recorded here.
    return undo(*at);
}

std::vector<CueRecord> Director::releaseAll(const std::string& owner, PutBacks putBacks) {
    const auto logLength = log_.size();
    dropRefused(owner);
    // The keys are snapshotted first because each release may erase entries. putBacks_ applies
    // only to this loop and is reset afterwards.
    const auto held = keys(owner);
    putBacks_ = putBacks;
    for (auto it = held.rbegin(); it != held.rend(); ++it) {
        release(*it, owner);
    }
    putBacks_ = PutBacks::dropped;
    return recordsSince(logLength);
}

void Director::filed() {
    if (!unfiled_.empty()) {
        unfiled_.clear();
        save();
    }
}

void Director::forgetFiled(const std::set<Uuid>& ids) {
    // erase_if returns the number removed, so a save happens only when an id matched.
    if (std::erase_if(entries_, [&](const JournalEntry& entry) { return ids.contains(entry.id); }) > 0) {
        save();
    }
}

} // namespace corvelane
