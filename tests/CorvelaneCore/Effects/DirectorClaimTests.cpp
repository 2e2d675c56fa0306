/*
 * Checks how the Director claims and releases effects on the fake Mac through its journal. A
 * change is saved as pending before the write and as applied after it. Owners join one another,
 * and the last release puts the value back. Values are re-applied or left to the user. Failed
 * writes, and a journal that cannot be written, end in refusals, waiting restores, and claims made
 * once the disk takes the journal again. Each test uses a DirectorRig that holds the fake Mac
 * behind a spy, a journal store that counts its saves, and a manual clock.
 */
#include "Support/DirectorRig.hpp"
#include "Support/FolderNames.hpp"
#include "Support/FullFolder.hpp"
#include "Support/Immutable.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <utility>

using namespace corvelane;
using namespace testkit;

namespace {

// Takes each record's outcome in order, so a list of records can be compared against a list of
// outcomes.
std::vector<CueOutcome> outcomes(const std::vector<CueRecord>& records) {
    std::vector<CueOutcome> out;
    for (const auto& record : records) {
        out.push_back(record.outcome);
    }
    return out;
}

} // namespace

TEST(DirectorClaim, NotReadyNewKeyIsSkippedWithoutTouchingAnything) {
    DirectorRig rig;
    rig.fake->availabilityOverrides.emplace(EffectKind::darkMode,
                                            Availability::needsSetup("Set it up first."));
    // A kind that needs set-up is skipped after the availability check alone, with no read, no
    // write, no save and no entry. The attempt is still logged once, under the kind's title.
    EXPECT_EQ(rig.director->claim(dark, on, "stage"), CueOutcome::skipped("Set it up first."));
    EXPECT_EQ(rig.spy->calls, std::vector<std::string>{"availability(darkMode)"});
    EXPECT_EQ(rig.store->saves(), 0);
    EXPECT_FALSE(rig.director->hasOutstanding());
    ASSERT_EQ(rig.director->log().size(), 1u);
    EXPECT_EQ(rig.director->log()[0].title, "Dark Mode");
}

TEST(DirectorClaim, ValueAlreadyOnTheMacIsJournalledUnchanged) {
    DirectorRig rig;
    // Claiming the value the Mac already holds writes nothing to the Mac. It still journals an
    // applied entry with changed false and before equal to the current value, saved once, so disk
    // and memory agree.
    EXPECT_EQ(rig.director->claim(dock, off, "stage"), CueOutcome::alreadySo());
    const auto entry = rig.director->entry(dock);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->state, EntryState::applied);
    EXPECT_FALSE(entry->changed);
    EXPECT_EQ(entry->before, off);
    EXPECT_EQ(rig.spy->writes(), 0);
    EXPECT_EQ(rig.store->saves(), 1);
    EXPECT_EQ(rig.onDisk(), rig.director->entries());
}

TEST(DirectorClaim, JournalsPendingWithItsOwnerBeforeTheWrite) {
    DirectorRig rig;
    std::vector<JournalEntry> seenDuringWrite;
    // The spy reads the journal on disk in the middle of the write. This shows that the pending
    // entry, with its owner, before and after, reached the disk before the Mac changed.
    rig.spy->duringWrite = [&](const EffectKey&, const JournalValue&) { seenDuringWrite = rig.onDisk(); };
    EXPECT_EQ(rig.director->claim(dock, on, "stage"), CueOutcome::applied());

    ASSERT_EQ(seenDuringWrite.size(), 1u);
    EXPECT_EQ(seenDuringWrite[0].state, EntryState::pending);
    EXPECT_EQ(seenDuringWrite[0].owners, std::vector<std::string>{"stage"});
    EXPECT_EQ(seenDuringWrite[0].before, off);
    EXPECT_EQ(seenDuringWrite[0].after, on);

    // The calls come in order: availability, then a read for before, then the write. There are two
    // saves, pending and then applied, and both carry the same entry id.
    EXPECT_EQ(rig.spy->calls, (std::vector<std::string>{"availability(dockAutohide)", "read(dockAutohide)",
                                                        "write(dockAutohide = on)"}));
    EXPECT_EQ(rig.store->saves(), 2);
    const auto saved = rig.onDisk();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].state, EntryState::applied);
    EXPECT_TRUE(saved[0].changed);
    EXPECT_EQ(saved[0].id, seenDuringWrite[0].id);
    EXPECT_EQ(rig.fake->read(dock), on);
}

// Only the save that must reach the disk before the Mac changes waits for it.
TEST(DirectorClaim, OnlyTheWriteAheadSaveWaitsForTheDisk) {
    DirectorRig rig;
    std::vector<Durability> saves;
    rig.store->onSave = [&saves](Durability durability) { saves.push_back(durability); };
    const auto disk = Durability::onDisk;
    const auto atomic = Durability::atomicOnly;
    struct Step {
        const char* what;
        std::function<void()> run;
        std::vector<Durability> saves;
    };
    // The steps share one rig and run in order, so each step acts on what the earlier ones left.
    // Dock's re-apply to off writes the Mac again and so waits for the disk first. Stage's release
    // then leaves switch.hideDock holding dock, which is why it saves only once.
    const std::vector<Step> steps{
        {"new claim", [&] { rig.director->claim(dock, on, "stage"); }, {disk, atomic}},
        {"already so", [&] { rig.director->claim(dark, off, "stage"); }, {atomic}},
        {"joined", [&] { rig.director->claim(dock, on, "switch.hideDock"); }, {atomic}},
        {"re-applied", [&] { rig.director->claim(dock, off, "stage"); }, {disk, atomic}},
        {"still held", [&] { rig.director->release(dock, "stage"); }, {atomic}},
        // Saved before the restore too: that save proves the journal can record it.
        {"put back", [&] { rig.director->release(dock, "switch.hideDock"); }, {atomic, atomic}},
        {"recovery", [&] { rig.director->recoverAtLaunch(); }, {atomic, atomic}},
    };
    for (const auto& step : steps) {
        saves.clear();
        step.run();
        EXPECT_EQ(saves, step.saves) << step.what;
    }
}

TEST(DirectorClaim, UnreadableValueTakesBeforeFromTheWrite) {
    struct Case {
        bool dndWasOn;
        bool changed;
    };
    // Do Not Disturb cannot be read ahead of the write, so the pending entry has no before. What
    // the write reports fills it in afterwards. When DND was already on, before is on and changed
    // is false, yet the outcome is still applied.
    for (const auto c : {Case{false, true}, Case{true, false}}) {
        DirectorRig rig;
        rig.fake->dnd = c.dndWasOn;
        std::optional<JournalEntry> pending;
        rig.spy->duringWrite = [&](const EffectKey&, const JournalValue&) { pending = rig.onDisk().at(0); };
        EXPECT_EQ(rig.director->claim(dnd, on, "stage"), CueOutcome::applied());
        ASSERT_TRUE(pending);
        EXPECT_EQ(pending->before, std::nullopt);
        const auto entry = rig.director->entry(dnd);
        EXPECT_EQ(entry->before, JournalValue::boolean(c.dndWasOn));
        EXPECT_EQ(entry->changed, c.changed);
        EXPECT_EQ(entry->state, EntryState::applied);
    }
}

TEST(DirectorClaim, SameOwnerAgainIsAlreadySoAndStillSaves) {
    DirectorRig rig;
    rig.director->claim(dock, on, "stage");
    const auto first = *rig.director->entry(dock);
    rig.clock->advance(10);
    rig.spy->calls.clear();
    // A repeat claim by the same owner writes nothing and leaves the owners and the entry's time
    // as they were, although the clock moved 10. It still saves: three saves in all, two from the
    // first claim and one from this one.
    EXPECT_EQ(rig.director->claim(dock, on, "stage"), CueOutcome::alreadySo());
    EXPECT_EQ(rig.spy->writes(), 0);
    EXPECT_EQ(rig.store->saves(), 3);
    EXPECT_EQ(*rig.director->entry(dock), first); // owners and time untouched
}

TEST(DirectorClaim, SecondOwnerJoinsAndTheLastReleasePutsItBack) {
    DirectorRig rig;
    EXPECT_EQ(rig.director->claim(dark, on, "stage"), CueOutcome::applied());
    // Joining needs no write, so availability does not matter.
    rig.fake->availabilityOverrides.emplace(EffectKind::darkMode, Availability::needsPermission("Allow it."));
    EXPECT_EQ(rig.director->claim(dark, on, "switch.darkMode"), CueOutcome::joined());
    EXPECT_EQ(rig.director->owners(dark), (std::vector<std::string>{"stage", "switch.darkMode"}));
    EXPECT_EQ(rig.spy->writes(), 1);

    // Releasing one of two owners keeps the value on the Mac and only drops that owner from the
    // journal on disk.
    const auto kept = rig.director->release(dark, "stage");
    EXPECT_EQ(kept, CueOutcome::stillHeld());
    EXPECT_EQ(kept->label(), "Kept — a switch holds it");
    EXPECT_EQ(rig.fake->read(dark), on);
    EXPECT_EQ(rig.onDisk().at(0).owners, std::vector<std::string>{"switch.darkMode"});

    // The last release writes off back to the Mac. With no entries left, the journal file is
    // deleted.
    EXPECT_EQ(rig.director->release(dark, "switch.darkMode"), CueOutcome::restored());
    EXPECT_EQ(rig.fake->read(dark), off);
    EXPECT_FALSE(rig.director->hasOutstanding());
    EXPECT_FALSE(std::filesystem::exists(rig.journalFile));
}

TEST(DirectorClaim, ReappliesWhenTheValueOrTheMacDiffers) {
    DirectorRig rig;
    rig.director->claim(volume, JournalValue::number(0), "stage");
    // A different value: after replaced, before kept.
    EXPECT_EQ(rig.director->claim(volume, JournalValue::number(0.5), "stage"), CueOutcome::applied());
    EXPECT_EQ(rig.director->entry(volume)->after, JournalValue::number(0.5));
    EXPECT_EQ(rig.director->entry(volume)->before, JournalValue::number(0.75));
    EXPECT_EQ(rig.fake->read(volume), JournalValue::number(0.5));

    // Changed by hand and not reconciled yet: written again.
    rig.fake->userSet(volume, JournalValue::number(0.2));
    const auto saves = rig.store->saves();
    EXPECT_EQ(rig.director->claim(volume, JournalValue::number(0.5), "stage"), CueOutcome::applied());
    EXPECT_EQ(rig.fake->read(volume), JournalValue::number(0.5));
    // The claim writes again because the Mac now differs from the entry's after. That makes two
    // more saves (pending, then applied) and a third write in all: 0, then 0.5, then 0.5 again.
    EXPECT_EQ(rig.store->saves(), saves + 2);
    EXPECT_EQ(rig.spy->writes(), 3);
}

TEST(DirectorClaim, UserChangedEntryIsReappliedOrSkippedWhenNotReady) {
    DirectorRig rig;
    rig.director->claim(dark, on, "stage");
    rig.fake->userSet(dark, off);
    rig.clock->advance(3);
    // Reconcile finds Dark Mode set off by hand and marks its entry userChanged.
    ASSERT_EQ(rig.director->reconcile(), std::vector<EffectKey>{dark});

    rig.fake->availabilityOverrides.emplace(EffectKind::darkMode, Availability::unavailable("Not here."));
    // A claim of that entry while the kind is unavailable is skipped, but the new owner is still
    // added and saved, so disk and memory agree.
    EXPECT_EQ(rig.director->claim(dark, on, "switch.darkMode"), CueOutcome::skipped("Not here."));
    EXPECT_EQ(rig.director->entry(dark)->state, EntryState::userChanged);
    EXPECT_EQ(rig.director->owners(dark), (std::vector<std::string>{"stage", "switch.darkMode"}));
    EXPECT_EQ(rig.onDisk(), rig.director->entries());

    rig.fake->availabilityOverrides.clear();
    rig.clock->advance(5);
    // Once the kind is available again, the claim writes on. The state returns to applied, the
    // entry's time is the clock's current time, and before is off.
    EXPECT_EQ(rig.director->claim(dark, on, "stage"), CueOutcome::applied());
    const auto entry = rig.director->entry(dark);
    EXPECT_EQ(entry->state, EntryState::applied);
    EXPECT_EQ(entry->at, rig.clock->now);
    EXPECT_EQ(entry->before, off);
    EXPECT_EQ(rig.fake->read(dark), on);
}

TEST(DirectorClaim, FailedWriteOfANewKeyLeavesNothingJournalled) {
    DirectorRig rig;
    rig.fake->failWrites.insert(EffectKind::darkMode);
    bool journalledDuringWrite = false;
    rig.spy->duringWrite = [&](const EffectKey&, const JournalValue&) {
        journalledDuringWrite = !rig.onDisk().empty();
    };
    EXPECT_EQ(rig.director->claim(dark, on, "stage"), CueOutcome::failed("fake failure"));
    // The new key was journalled as pending during the failing write. It is taken out again
    // afterwards, so nothing is outstanding and the journal file is gone.
    EXPECT_TRUE(journalledDuringWrite);
    EXPECT_FALSE(rig.director->hasOutstanding());
    EXPECT_FALSE(std::filesystem::exists(rig.journalFile));

    // A target that is gone while claiming is an ordinary failure.
    const EffectKey ghost(EffectKind::appHidden, "com.example.ghost#999#Ghost");
    EXPECT_EQ(rig.director->claim(ghost, on, "stage"), CueOutcome::failed("it's gone"));
}

TEST(DirectorClaim, FailedReapplyKeepsTheNewValueApplied) {
    DirectorRig rig;
    rig.director->claim(volume, JournalValue::number(0), "stage");
    rig.fake->failWrites.insert(EffectKind::alertVolume);
    // A failed re-apply leaves the entry applied with the new after of 0.5, and the journal on
    // disk matches memory.
    EXPECT_EQ(rig.director->claim(volume, JournalValue::number(0.5), "stage"),
              CueOutcome::failed("fake failure"));
    const auto entry = rig.director->entry(volume);
    EXPECT_EQ(entry->state, EntryState::applied);
    EXPECT_EQ(entry->after, JournalValue::number(0.5));
    EXPECT_EQ(rig.onDisk(), rig.director->entries());
}

// Nothing changes on the Mac that the journal on disk does not hold: a claim whose write-ahead
// save fails is not made, for a new key and for a change to an existing entry alike. Why is told
// (the folder cannot take the journal) until the journal can be written again.
TEST(DirectorClaim, AChangeWhoseJournalCannotBeWrittenIsNotMade) {
    const auto unwritten =
        CueOutcome::failed("Corvelane couldn't write its journal, so this wasn't changed.");
    DirectorRig rig;
    rig.director->claim(dock, on, "stage");
    rig.fake->userSet(dock, off); // so a new claim of it must write again
    const auto entries = rig.director->entries();
    const auto file = readWholeFile(rig.journalFile);
    const auto writes = rig.spy->writes();

    // With the journal blocked, both claims fail before any write to the Mac. The Mac, the entries
    // and the write count stay as they were. Each refusal is still logged, which makes three log
    // records: the first claim and two refusals.
    rig.blockJournal();
    EXPECT_EQ(rig.director->claim(dark, on, "stage"), unwritten);
    EXPECT_EQ(rig.director->claim(dock, on, "switch.hideDock"), unwritten);
    EXPECT_EQ(rig.spy->writes(), writes);
    EXPECT_EQ(rig.fake->read(dark), off);
    EXPECT_EQ(rig.fake->read(dock), off);
    EXPECT_EQ(rig.director->entries(), entries);
    ASSERT_EQ(rig.director->log().size(), 3u);
    EXPECT_EQ(rig.director->log().back().outcome, unwritten);
    // The refusal names the journal's folder and the system's reason. putBackWaiting retries while
    // the folder is still blocked, but it changes nothing, and the refusal stays as it was.
    const auto refusal = "Corvelane can't write its journal in " + rig.journalFile.parent_path().string() +
                         " (Not a directory), so it leaves the Mac as it is and puts it back once it can.";
    EXPECT_EQ(rig.director->journalRefusal(), refusal);
    EXPECT_TRUE(rig.director->putBackWaiting().empty());
    EXPECT_EQ(rig.director->journalRefusal(), refusal);
    // Unblocking alone rewrites nothing: the file stays byte for byte as it was until the Director
    // retries.
    rig.unblockJournal();
    EXPECT_EQ(readWholeFile(rig.journalFile), file);

    // Once the disk takes it again, so does the Director: the refused claims are made then, each
    // record kept for its owner.
    EXPECT_TRUE(rig.director->putBackWaiting().empty());
    EXPECT_FALSE(rig.director->journalRefusal());
    // takeReclaimed hands back one owner and record for each refused claim, in the order they were
    // refused, and the refused list is empty afterwards.
    const auto reclaimed = rig.director->takeReclaimed();
    ASSERT_EQ(reclaimed.size(), 2u);
    EXPECT_EQ(reclaimed[0].first, "stage");
    EXPECT_EQ(reclaimed[0].second.key, dark);
    EXPECT_EQ(reclaimed[1].first, "switch.hideDock");
    for (const auto& [owner, record] : reclaimed) {
        EXPECT_EQ(record.outcome, CueOutcome::applied()) << owner;
    }
    EXPECT_EQ(rig.fake->read(dark), on);
    EXPECT_EQ(rig.fake->read(dock), on);
    EXPECT_TRUE(rig.director->refused().empty());
    EXPECT_EQ(rig.onDisk(), rig.director->entries());

    // The journal in memory has no disk to fill.
    const auto memory = std::make_shared<Director>(rig.fake, std::make_shared<JournalStore>(),
                                                   [clock = rig.clock] { return clock->now; });
    EXPECT_EQ(memory->claim(volume, JournalValue::number(0), "stage"), CueOutcome::applied());
}

// A full disk refuses a change as a folder that cannot be written does: the change is not made, why
// is told, and the claim is made once there is room, whether or not a journal (with its reserve)
// was there already. Retries while the disk stays full record nothing and keep the reserve.
TEST(DirectorClaim, AChangeAFullDiskRefusedIsMadeOnceThereIsRoom) {
    const auto unwritten =
        CueOutcome::failed("Corvelane couldn't write its journal, so this wasn't changed.");
    // The test runs twice: once with no journal yet, and once with a journal that a switch claimed
    // while the disk had room, so the reserve file already exists when the disk fills. It skips
    // when the full folder cannot be set up.
    for (const bool journalled : {false, true}) {
        SCOPED_TRACE(journalled ? "a journal a switch holds" : "no journal yet");
        DirectorRig rig;
        const auto folder = rig.journalFile.parent_path();
        std::filesystem::create_directories(folder);
        FullFolder disk(folder, "256k");
        if (!disk.mounted()) {
            GTEST_SKIP() << disk.error;
        }
        if (journalled) {
            disk.free();
            ASSERT_EQ(rig.director->claim(volume, JournalValue::number(0), "switch.quiet"),
                      CueOutcome::applied());
            disk.fill();
        }
        // The journal and the reserve are read before the refused claims, so the test can show
        // that neither one changes while the disk stays full.
        const auto file = readWholeFile(rig.journalFile);
        const auto reserve = readWholeFile(folder / "journal.reserve");
        EXPECT_EQ(rig.director->claim(dark, on, "stage"), unwritten);
        EXPECT_EQ(rig.director->claim(dock, on, "stage"), unwritten);
        EXPECT_EQ(rig.fake->read(dark), off);
        EXPECT_EQ(rig.fake->read(dock), off);
        const auto refusal =
            "Corvelane can't write its journal in " + folder.string() +
            " (No space left on device), so it leaves the Mac as it is and puts it back once it can.";
        EXPECT_EQ(rig.director->journalRefusal(), refusal);

        // Two retries on a still-full disk log nothing and reclaim nothing. Both refused claims
        // stay in order, and the refusal text stays the same.
        const auto logged = rig.director->log().size();
        EXPECT_TRUE(rig.director->putBackWaiting().empty());
        EXPECT_TRUE(rig.director->putBackWaiting().empty());
        EXPECT_EQ(rig.director->log().size(), logged);
        EXPECT_TRUE(rig.director->takeReclaimed().empty());
        ASSERT_EQ(rig.director->refused().size(), 2u);
        EXPECT_EQ(rig.director->refused()[0].second.key, dark);
        EXPECT_EQ(rig.director->refused()[1].second.key, dock);
        EXPECT_EQ(rig.director->journalRefusal(), refusal);
        EXPECT_EQ(readWholeFile(rig.journalFile), file);
        EXPECT_EQ(readWholeFile(folder / "journal.reserve"), reserve);

        // Once there is room, a single retry clears the refusal and makes both claims for their
        // owner, stage, in the order they were refused.
        disk.free();
        EXPECT_TRUE(rig.director->putBackWaiting().empty());
        EXPECT_FALSE(rig.director->journalRefusal());
        const auto reclaimed = rig.director->takeReclaimed();
        ASSERT_EQ(reclaimed.size(), 2u);
        EXPECT_EQ(reclaimed[0].second.key, dark);
        EXPECT_EQ(reclaimed[1].second.key, dock);
        for (const auto& [owner, record] : reclaimed) {
            EXPECT_EQ(owner, "stage");
            EXPECT_EQ(record.outcome, CueOutcome::applied());
        }
        EXPECT_EQ(rig.fake->read(dark), on);
        EXPECT_EQ(rig.fake->read(dock), on);
        EXPECT_EQ(rig.onDisk(), rig.director->entries());
    }
}

// Something put in the journal's place while the Director runs (a folder holding a file) is kept
// aside whole, named for the time it was found, and the change is made; the same when the last
// change is put back, which leaves nothing of the journal behind.
TEST(DirectorClaim, AFolderInTheJournalsPlaceIsKeptAsideAndTheChangeMade) {
    DirectorRig rig;
    // Each call replaces the journal with a folder holding a file and moves the clock on by 60. It
    // returns the name the set-aside copy should get: the journal's path plus ".damaged-" and the
    // clock's time in ISO 8601 form.
    const auto putFolder = [&] {
        std::filesystem::remove(rig.journalFile);
        std::filesystem::create_directories(rig.journalFile);
        EXPECT_TRUE(writeFileAtomically(rig.journalFile / "notes.txt", "mine"));
        rig.clock->advance(60);
        return rig.journalFile.string() + ".damaged-" + iso8601(rig.clock->now);
    };
    const auto first = putFolder();
    EXPECT_EQ(rig.director->claim(dock, on, "stage"), CueOutcome::applied());
    EXPECT_EQ(rig.fake->read(dock), on);
    EXPECT_EQ(rig.onDisk(), rig.director->entries());
    EXPECT_EQ(readWholeFile(std::filesystem::path(first) / "notes.txt"), "mine");

    const auto second = putFolder();
    EXPECT_EQ(rig.director->releaseAll("stage").back().outcome, CueOutcome::restored());
    EXPECT_EQ(rig.fake->read(dock), off);
    EXPECT_EQ(readWholeFile(std::filesystem::path(second) / "notes.txt"), "mine");
    // Only the two set-aside folders remain beside the journal: the last restore removed the
    // journal and left no reserve behind.
    EXPECT_EQ(namesIn(rig.journalFile.parent_path()),
              (std::vector<std::string>{std::filesystem::path(first).filename().string(),
                                        std::filesystem::path(second).filename().string()}));
    EXPECT_FALSE(rig.director->journalRefusal());
}

TEST(DirectorClaim, ErrorsOfOtherTypesBecomeFailures) {
    DirectorRig rig;
    // Any error thrown by the write becomes a failure. A standard exception gives its message, a
    // thrown non-exception value still gives a "Failed" label, and a simulated crash gives its own
    // text. None of them leaves an entry outstanding.
    rig.spy->writeError = std::make_exception_ptr(std::runtime_error("disk on fire"));
    EXPECT_EQ(rig.director->claim(dock, on, "stage"), CueOutcome::failed("disk on fire"));
    rig.spy->writeError = std::make_exception_ptr(42);
    EXPECT_EQ(rig.director->claim(dock, on, "stage").label().rfind("Failed · ", 0), 0u);
    rig.spy->writeError = std::make_exception_ptr(SimulatedCrash());
    EXPECT_EQ(rig.director->claim(dock, on, "stage"), CueOutcome::failed("simulated crash"));
    EXPECT_FALSE(rig.director->hasOutstanding());
}

TEST(DirectorClaim, ClaimAllClaimsInOrderAndReturnsTheRecordsOfTheCall) {
    DirectorRig rig;
    rig.director->claim(dark, on, "stage");
    rig.fake->failWrites.insert(EffectKind::alertVolume);
    // claimAll returns one record per pair, in call order, so dock appears twice. Dark was already
    // held, so it joins. The volume write fails. Dock's second claim, to off, re-applies.
    const auto records = rig.director->claimAll(
        {{dock, on}, {dark, on}, {volume, JournalValue::number(0)}, {dock, off}}, "switch.quiet");
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].key, dock);
    EXPECT_EQ(records[3].key, dock);
    EXPECT_EQ(outcomes(records)[1], CueOutcome::joined());
    EXPECT_TRUE(outcomes(records)[2].isProblem());
    EXPECT_EQ(outcomes(records)[3], CueOutcome::applied());
    // Five log records: the earlier claim plus the four made here. In keys, dark, whose entry was
    // made first, comes before dock.
    EXPECT_EQ(rig.director->log().size(), 5u);
    EXPECT_EQ(rig.director->keys("switch.quiet"), (std::vector<EffectKey>{dark, dock}));

    const auto saves = rig.store->saves();
    // An empty list claims nothing and saves nothing.
    EXPECT_TRUE(rig.director->claimAll({}, "stage").empty());
    EXPECT_EQ(rig.store->saves(), saves);
}

#ifndef NDEBUG
// A stage system that calls back into the Director is a bug the Director stops at.
TEST(DirectorClaimDeathTest, ASystemThatChangesTheJournalDuringAWriteStopsTheRun) {
    DirectorRig rig;
    // The spy's write hook calls back into the Director and releases entries in the middle of the
    // write. In debug builds the Director's check stops the process with the invariant message.
    rig.spy->duringWrite = [&](const EffectKey&, const JournalValue&) { rig.director->releaseAll("stage"); };
    EXPECT_DEATH(rig.director->claim(dock, on, "stage"),
                 "invariant broken: the journal holds still during a write");
}
#endif

TEST(DirectorRelease, UnknownKeyOrOwnerDoesNothing) {
    DirectorRig rig;
    rig.director->claim(dock, on, "stage");
    const auto saves = rig.store->saves();
    const auto logged = rig.director->log().size();
    // Releasing a key the owner does not hold, or releasing as an owner that holds nothing,
    // returns nullopt without saving or logging, and stage still holds dock.
    EXPECT_EQ(rig.director->release(dark, "stage"), std::nullopt);
    EXPECT_EQ(rig.director->release(dock, "switch.dock"), std::nullopt);
    EXPECT_EQ(rig.store->saves(), saves);
    EXPECT_EQ(rig.director->log().size(), logged);
    EXPECT_TRUE(rig.director->isHeld(dock, "stage"));
}

TEST(DirectorRelease, ReleaseAllGoesNewestFirst) {
    DirectorRig rig;
    rig.director->claim(dock, on, "stage");
    rig.director->claim(dark, on, "switch.darkMode");
    rig.director->claim(volume, JournalValue::number(0), "stage");
    rig.director->claim(dnd, on, "stage");
    // keys follows claim order, and releaseAll goes newest first: dnd, then volume, then dock, so
    // dock's write is the last call. Dark, held by another owner, stays.
    EXPECT_EQ(rig.director->keys("stage"), (std::vector<EffectKey>{dock, volume, dnd}));
    rig.spy->calls.clear();

    const auto records = rig.director->releaseAll("stage");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].key, dnd);
    EXPECT_EQ(records[1].key, volume);
    EXPECT_EQ(records[2].key, dock);
    EXPECT_EQ(outcomes(records), std::vector<CueOutcome>(3, CueOutcome::restored()));
    EXPECT_EQ(rig.spy->count("write("), 3);
    EXPECT_EQ(rig.spy->calls.back(), "write(dockAutohide = off)");
    EXPECT_EQ(rig.director->keys("switch.darkMode"), std::vector<EffectKey>{dark});

    const auto saves = rig.store->saves();
    // A second releaseAll has nothing to release, returns nothing and saves nothing.
    EXPECT_TRUE(rig.director->releaseAll("stage").empty());
    EXPECT_EQ(rig.store->saves(), saves);
}

// A restore changes the Mac too, so it waits while the journal cannot record it: the entries stay,
// held by nobody, and are put back once the journal can be written again, all but one that was
// claimed again meanwhile.
TEST(DirectorRelease, ARestoreWaitsUntilTheJournalCanRecordIt) {
    const auto waits =
        CueOutcome::failed("Corvelane couldn't write its journal, so this waits to be put back.");
    DirectorRig rig;
    rig.director->claim(dock, on, "stage");
    rig.director->claim(dark, on, "stage");
    rig.director->claim(volume, JournalValue::number(0), "stage");
    const auto writes = rig.spy->writes();

    rig.blockJournal();
    // Each release returns the waiting outcome without writing to the Mac. The three entries stay
    // in the journal with no owner.
    const auto records = rig.director->releaseAll("stage");
    ASSERT_EQ(records.size(), 3u);
    for (const auto& record : records) {
        EXPECT_EQ(record.outcome, waits) << record.key.description();
    }
    EXPECT_EQ(rig.spy->writes(), writes);
    ASSERT_EQ(rig.director->entries().size(), 3u);
    EXPECT_TRUE(rig.director->keys("stage").empty());
    ASSERT_TRUE(rig.director->journalRefusal());
    EXPECT_EQ(*rig.director->journalRefusal(),
              "Corvelane can't write its journal in " + rig.journalFile.parent_path().string() +
                  " (Not a directory), so it leaves the Mac as it is and puts it back once it can.");
    EXPECT_TRUE(rig.director->putBackWaiting().empty());
    EXPECT_EQ(rig.spy->writes(), writes);

    // Claiming a waiting entry while the journal is blocked joins it without a write and takes it
    // out of the put-back. So only volume and dark are put back, newest first, and volume returns
    // to 0.75.
    EXPECT_EQ(rig.director->claim(dock, on, "switch.hideDock"), CueOutcome::joined());
    rig.unblockJournal();
    const auto putBack = rig.director->putBackWaiting();
    ASSERT_EQ(putBack.size(), 2u);
    EXPECT_EQ(putBack[0].key, volume);
    EXPECT_EQ(putBack[1].key, dark);
    EXPECT_EQ(putBack[1].outcome, CueOutcome::restored());
    EXPECT_EQ(rig.fake->read(volume), JournalValue::number(0.75));
    EXPECT_EQ(rig.fake->read(dark), off);
    EXPECT_EQ(rig.fake->read(dock), on);
    EXPECT_FALSE(rig.director->journalRefusal());
    EXPECT_EQ(rig.onDisk(), rig.director->entries());
    EXPECT_EQ(rig.director->keys("switch.hideDock"), std::vector<EffectKey>{dock});
    EXPECT_TRUE(rig.director->putBackWaiting().empty());
}

// Something in the reserve's place that cannot be moved aside stops the change, and the app names
// it rather than its folder, which could take the journal.
TEST(DirectorClaim, AReserveThatCannotBeMadeIsNamedInTheRefusal) {
    DirectorRig rig;
    const auto reserve = rig.journalFile.parent_path() / "journal.reserve";
    std::filesystem::create_directories(reserve);
    // A locked folder in the reserve's place stops the claim, and the refusal names
    // journal.reserve and its error. The test skips where the lock cannot be set.
    Immutable locked(reserve);
    if (!locked.held()) {
        GTEST_SKIP() << locked.error;
    }
    EXPECT_EQ(rig.director->claim(dock, on, "stage"),
              CueOutcome::failed("Corvelane couldn't write its journal, so this wasn't changed."));
    EXPECT_EQ(rig.fake->read(dock), off);
    EXPECT_EQ(
        rig.director->journalRefusal(),
        "Corvelane can't write its journal in " + rig.journalFile.parent_path().string() +
            " (journal.reserve: Operation not permitted), so it leaves the Mac as it is and puts it back "
            "once it can.");
    // Once the lock is lifted, a single retry makes the refused claim and clears the refusal.
    locked.lift();
    EXPECT_TRUE(rig.director->putBackWaiting().empty());
    EXPECT_EQ(rig.fake->read(dock), on);
    EXPECT_FALSE(rig.director->journalRefusal());
}

// The journal's own save proves it can record a restore: a journal file that cannot be replaced
// (immutable) in a folder that can be written keeps every restore waiting and the Mac as the show
// left it; once it can be saved, the rest is put back and a value the user set meanwhile stays.
TEST(DirectorRelease, ARestoreWaitsForAJournalFileThatCannotBeReplaced) {
    DirectorRig rig;
    rig.director->claim(dock, on, "stage");
    rig.director->claim(dark, on, "stage");
    rig.director->claim(volume, JournalValue::number(0), "stage");
    const auto file = readWholeFile(rig.journalFile);
    // With the journal file locked against change, every restore waits, the Mac stays as claimed,
    // and the file keeps its bytes. The test skips where the lock cannot be set.
    Immutable locked(rig.journalFile);
    if (!locked.held()) {
        GTEST_SKIP() << locked.error;
    }
    const auto records = rig.director->releaseAll("stage");
    EXPECT_EQ(
        outcomes(records),
        std::vector<CueOutcome>(
            3, CueOutcome::failed("Corvelane couldn't write its journal, so this waits to be put back.")));
    EXPECT_EQ(rig.fake->read(dock), on);
    EXPECT_EQ(rig.fake->read(dark), on);
    EXPECT_EQ(rig.fake->read(volume), JournalValue::number(0));
    EXPECT_EQ(readWholeFile(rig.journalFile), file);
    EXPECT_EQ(rig.director->journalRefusal(),
              "Corvelane can't write its journal in " + rig.journalFile.parent_path().string() +
                  " (Operation not permitted), so it leaves the Mac as it is and puts it back once it can.");

    // The user sets volume to 0.4 while the restores wait. Once the lock lifts, volume, the newest
    // entry, is left alone at 0.4, the other two are restored, and the journal file goes.
    rig.fake->userSet(volume, JournalValue::number(0.4));
    EXPECT_TRUE(rig.director->putBackWaiting().empty());
    locked.lift();
    const auto putBack = rig.director->putBackWaiting();
    ASSERT_EQ(putBack.size(), 3u);
    EXPECT_EQ(putBack[0].key, volume);
    EXPECT_EQ(outcomes(putBack), (std::vector<CueOutcome>{CueOutcome::leftAlone(), CueOutcome::restored(),
                                                          CueOutcome::restored()}));
    EXPECT_EQ(rig.fake->read(dock), off);
    EXPECT_EQ(rig.fake->read(dark), off);
    EXPECT_EQ(rig.fake->read(volume), JournalValue::number(0.4));
    EXPECT_FALSE(std::filesystem::exists(rig.journalFile));
    EXPECT_FALSE(rig.director->journalRefusal());
}

// A save after a restore that fails (the journal could no longer be written by then) stops the
// restores after it and is made again once the journal can be written, so no entry of a change
// that is back outlives it on disk.
TEST(DirectorRelease, ASaveThatFailsAfterARestoreIsMadeAgain) {
    DirectorRig rig;
    rig.director->claim(dock, on, "stage");
    rig.director->claim(dark, on, "stage");
    bool first = true;
    // The first write to the Mac blocks the journal. That restore, dark's as the newest entry,
    // completes, but the save after it fails, so dock's restore waits.
    rig.spy->duringWrite = [&](const EffectKey&, const JournalValue&) {
        if (std::exchange(first, false)) {
            rig.blockJournal();
        }
    };
    EXPECT_EQ(
        outcomes(rig.director->releaseAll("stage")),
        (std::vector<CueOutcome>{
            CueOutcome::restored(),
            CueOutcome::failed("Corvelane couldn't write its journal, so this waits to be put back.")}));
    EXPECT_EQ(rig.fake->read(dark), off);
    EXPECT_EQ(rig.fake->read(dock), on);
    EXPECT_TRUE(rig.director->journalRefusal());

    rig.unblockJournal();
    // After unblocking, the disk still holds both entries, including dark's, until the retry
    // saves. The retry then puts dock back and removes the journal file.
    EXPECT_EQ(rig.onDisk().size(), 2u);
    EXPECT_EQ(outcomes(rig.director->putBackWaiting()), std::vector<CueOutcome>{CueOutcome::restored()});
    EXPECT_EQ(rig.fake->read(dock), off);
    EXPECT_FALSE(std::filesystem::exists(rig.journalFile));
    EXPECT_FALSE(rig.director->journalRefusal());
}

TEST(Director, ConstructionLoadsTheJournalAndTouchesNothing) {
    DirectorRig rig;
    rig.director->claim(dock, on, "stage");
    rig.spy->calls.clear();
    // A second Director over the same journal loads its entries without calling the Mac, and no
    // save is counted. It starts with an empty log and a settle time of 3.
    const auto reopened = rig.makeDirector();
    EXPECT_EQ(reopened->entries(), rig.director->entries());
    EXPECT_TRUE(rig.spy->calls.empty());
    EXPECT_EQ(rig.store->saves(), 0);
    EXPECT_EQ(reopened->settleTime, 3.0);
    EXPECT_TRUE(reopened->log().empty());
}
