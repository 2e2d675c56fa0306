#pragma once

#include "CorvelaneCore/Effects/Cue.hpp"
#include "CorvelaneCore/Effects/CueRecord.hpp"
#include "CorvelaneCore/Effects/JournalEntry.hpp"
#include "CorvelaneCore/Effects/JournalStore.hpp"
#include "CorvelaneCore/Effects/StageSystem.hpp"
#include "CorvelaneCore/Effects/Vocabulary.hpp"

#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace corvelane {

// The one place through which the core changes the Mac. Every change is journalled before it
// is made, shared between owners, and put back when its last owner lets go, unless the user
// has taken it over by hand. Nothing here throws; every step is logged as a CueRecord.
//
// Single-threaded: the StageSystem must not call back into the Director.
class Director {
public:
    Director(std::shared_ptr<StageSystem> system, std::shared_ptr<JournalStore> store, Clock clock);
    // One journal, one Director: shared by reference, never copied.
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    StageSystem& system() const { return *system_; }
    const std::shared_ptr<JournalStore>& store() const { return store_; }
    const std::vector<JournalEntry>& entries() const { return entries_; }
    const std::vector<CueRecord>& log() const { return log_; }

    // Read whenever a time is needed.
    Clock clock;
    // How old an applied change must be before reconcile() reads it back.
    double settleTime = 3.0;

    std::optional<JournalEntry> entry(const EffectKey& key) const;
    std::vector<std::string> owners(const EffectKey& key) const;
    bool isHeld(const EffectKey& key, const std::string& owner) const;
    std::vector<EffectKey> keys(const std::string& heldBy) const;
    bool hasOutstanding() const { return !entries_.empty(); }
    // Whether what the journal held at construction was left by a quit that could not write it
    // (journal.quit), not by a crash.
    bool leftByQuit() const { return leftByQuit_; }
    // Once: what could not be read of the journal at construction, absent when it all could.
    std::optional<JournalStore::Damage> takeJournalDamage() {
        return std::exchange(journalDamage_, std::nullopt);
    }
    void clearLog() { log_.clear(); }

    // A claim that changes the Mac waits for the disk once, for its write-ahead save; every
    // other save of a claim or a release is written without waiting.
    CueOutcome claim(const EffectKey& key, const JournalValue& value, const std::string& owner);
    // Claims each cue in order for the owner; returns the records of the call, oldest first.
    std::vector<CueRecord> claimAll(const std::vector<Cue>& cues, const std::string& owner);
    // Absent when the owner held nothing under that key.
    std::optional<CueOutcome> release(const EffectKey& key, const std::string& owner);
    // How a release or a recovery leaves what it puts back: gone from the journal at once, or, for
    // a record saved afterwards (a show's sheet), kept in the journal's file, held by nobody, until
    // filed(). A kill before the record is saved then leaves the next launch a recovery to record
    // them in, and one after leaves entries the saved record names (forgetFiled()).
    enum class PutBacks { dropped, keptUntilFiled };
    // Releases everything the owner holds, newest first; returns the records of the call.
    std::vector<CueRecord> releaseAll(const std::string& owner, PutBacks putBacks = PutBacks::dropped);
    // What was put back with PutBacks::keptUntilFiled while its record is not saved, in the order
    // taken out.
    const std::vector<JournalEntry>& unfiled() const { return unfiled_; }
    // Their record is saved, or cannot be: the journal lets them go. Held on to past that, a change
    // already back would be put back again after a kill, over what the user set since.
    void filed();
    // Drops, unrecorded, the entries whose put-back a saved record holds (a kill landed between
    // that record's save and filed()); saves the journal when it drops any.
    void forgetFiled(const std::set<Uuid>& ids);
    // What the journal's file holds: the entries, then the unfiled ones (but for a key claimed
    // again since, whose entry stands for it).
    std::vector<JournalEntry> journalled() const;

    // Marks changes the user has made by hand since they settled, of those an owner holds;
    // returns their keys.
    std::vector<EffectKey> reconcile();
    // Puts back what a previous process left in the journal, which no owner of this run holds
    // from then on. While the journal cannot be rewritten nothing is put back and the recovery
    // waits (recoveryWaits()); call it again. Kept until filed, a hold the previous process had let
    // go of already (at a show's end whose sheet it never saved) is recorded as back.
    std::vector<CueRecord> recoverAtLaunch(PutBacks putBacks = PutBacks::dropped);
    // Retries the restores that were waiting for a display (not a previous process's while its
    // recovery waits).
    std::vector<CueRecord> retryDeferred();
    // Puts back the changes whose last owner let go while the journal could not be rewritten,
    // once it can, and clears journalRefusal() then; returns the records of the call. First it
    // watches them for hand changes and makes the claims the journal refused (refused()), so
    // an owner still on takes up what it wants of them rather than seeing it put back.
    std::vector<CueRecord> putBackWaiting();
    // Claims the journal could not record, in the order they were made: each is made again, once
    // the journal can record it, for as long as its owner neither releases it nor drops it.
    const std::vector<std::pair<std::string, Cue>>& refused() const { return refused_; }
    // The owner wants none of its refused claims any more (a switch that could not be turned on).
    void dropRefused(const std::string& owner);
    // The records of the refused claims made since last asked, each with its owner, oldest first:
    // they belong to their owners, not to what the call that made them put back.
    std::vector<std::pair<std::string, CueRecord>> takeReclaimed() { return std::exchange(reclaimed_, {}); }
    // The put-backs that will never come, since last asked, oldest first: a change that waited to
    // be put back and that the user had taken over by hand is theirs once a claim takes it up
    // (leftAlone), whatever that claim's owner puts back later. They belong to whoever left it
    // waiting, so they are in no owner's log.
    std::vector<CueRecord> takeHandedOver() { return std::exchange(handedOver_, {}); }
    // Targets of the changes of a kind that no owner holds and the user has not taken over: they
    // wait to be put back, for the journal or for a dead run's recovery.
    std::set<std::string> unheldTargets(EffectKind kind) const;

    // A restore changes the Mac too, so it is made only once the journal can record it, which
    // its own save proves (whatever stops it: the file or its folder may not be written, a
    // read-only disk, an I/O error). Why the journal could not be saved when a change or a
    // restore was last due, or at any later save, as one sentence saying where and why; absent
    // once it could be again (putBackWaiting() saves it again). A full disk stops a claim as
    // any of these do, and its claim waits for room.
    const std::optional<std::string>& journalRefusal() const { return journalRefusal_; }
    // While the recovery at launch waits for the journal, the previous process's entries are
    // still in it, and only the recovery may put them back: every claim is refused, and made
    // when the recovery is, before it puts back what no claim took up.
    bool recoveryWaits() const { return recoveryWaits_; }
    // Told as the app quits, once everything is let go: changes that still wait for the journal
    // are noted as left by this quit, for the next launch.
    void quitting();
    // Owners whose every real change the user has taken over by hand, sorted.
    std::vector<std::string> ownersFullyOverridden() const;

    // The outcome of a claim the journal could not record, and of a restore that waits for it.
    static CueOutcome claimRefused();
    static CueOutcome restoreWaits();
    // The sentence shown for an error.
    static std::string describe(const std::exception& error);
    static std::string describe(const std::exception_ptr& error);

private:
    std::optional<std::size_t> position(const EffectKey& key) const;
    // Every save but the write-ahead one is replaced atomically without waiting for the disk
    // (encoding, a write and a rename). A power loss that undoes it leaves recovery an entry
    // still pending or already back, which it puts right either way. One that fails is noted
    // in journalRefusal(), and putBackWaiting() makes it again.
    bool save();
    // The whole list the file holds, written with that durability.
    bool saveJournal(Durability durability);
    // The write-ahead save, made before the Mac is changed, waits until the journal is on disk
    // (two flushes, most of a claim's cost): otherwise a power loss could leave a change on
    // the Mac that no journal remembers. When it fails the change is not made, and why is noted
    // in journalRefusal().
    bool saveBeforeWrite();
    void record(const EffectKey& key, const CueOutcome& outcome);
    std::vector<CueRecord> recordsSince(std::size_t logLength) const;

    // A claim without its record.
    CueOutcome makeClaim(const EffectKey& key, const JournalValue& value, const std::string& owner);
    CueOutcome claimNew(const EffectKey& key, const JournalValue& value, const std::string& owner,
                        const Availability& availability);
    CueOutcome claimExisting(std::size_t at, const JournalValue& value, const std::string& owner,
                             const Availability& availability);

    // A claim the journal could not record: the Mac is left alone, and the claim is made again
    // once it can.
    CueOutcome journalUnwritten(const EffectKey& key, const JournalValue& value, const std::string& owner);
    void forgetRefused(const EffectKey& key, const std::string& owner);
    // A claim took up a waiting change the user had taken over: its put-back will never come.
    void handOver(const EffectKey& key);
    // Makes the refused claims again, in order, their records kept for takeReclaimed(); false,
    // with nothing recorded, once one is refused again: it and the rest wait on.
    bool reclaimRefused();
    // Marks the entries no owner holds that the user has changed by hand since they settled, so
    // that putting them back leaves them alone. Nothing is recorded: the put-back, or the claim
    // that takes one up (takeHandedOver()), tells it.
    void watchUnheld();
    // Whether a hand change would make an entry the user's now: held by nobody, settled, and one
    // this run could still put back (the holds and overlays of a dead run are not).
    bool watchedUnheld(const JournalEntry& entry, TimePoint now) const;
    static bool changedByHand(const JournalEntry& entry, const std::optional<JournalValue>& current);

    // Whether the journal can record a change now, proved by saving it (an empty one, which has
    // no file to rewrite, by its folder's taking a new file); notes why not in journalRefusal(),
    // and clears it when it can.
    bool journalRecords();
    void noteRefusal(const std::error_code& why);
    // Puts the entry back once its last owner let go, when the journal can record it.
    CueOutcome undo(std::size_t at);
    CueOutcome putBack(std::size_t at);
    CueOutcome restore(const JournalEntry& entry);
    CueOutcome write(const EffectKey& key, const JournalValue& value);

    std::shared_ptr<StageSystem> system_;
    std::shared_ptr<JournalStore> store_;
    std::vector<JournalEntry> entries_;
    std::vector<JournalEntry> unfiled_;
    // How putBack() leaves what it puts back, for the release under way.
    PutBacks putBacks_ = PutBacks::dropped;
    // Entries of kinds that die with the app which no owner held when the journal was opened: a
    // previous run had let go of them already, at a show's end whose sheet it did not save.
    std::set<Uuid> letGoAtOpen_;
    std::vector<CueRecord> log_;
    std::optional<JournalStore::Damage> journalDamage_;
    std::optional<std::string> journalRefusal_;
    std::vector<std::pair<std::string, Cue>> refused_;
    std::vector<std::pair<std::string, CueRecord>> reclaimed_;
    std::vector<CueRecord> handedOver_;
    bool recoveryWaits_ = false;
    bool leftByQuit_ = false;
};

} // namespace corvelane
