/*
 * Exercises a Director that claims system effects for named owners, journals each change to a
 * file, and puts the earlier value back when the last owner lets go or when a later launch
 * recovers a dead run. Every test builds a fresh DirectorRig, whose fake system, spy of read and
 * write calls, clock and save-counting store let it check each outcome, how many reads and writes
 * were made, and what reached disk. startWith seeds the journal file and starts a Director on it,
 * and keyed reduces records to key and outcome pairs. The tests cover the release decision table,
 * restore write errors, settle-delayed reconcile, launch recovery while the journal cannot be
 * rewritten, the seven-day life of deferred entries, and retrying deferred display restores.
 */
#include "Support/DirectorRig.hpp"
#include "Support/Immutable.hpp"

#include <functional>
#include <gtest/gtest.h>

using namespace corvelane;
using namespace testkit;

namespace {

// Display "1" is present in the fake system as the rig builds it, since recovery restores it
// without touching displayList; display "2", used elsewhere, is not, so its restores defer.
const EffectKey display1(EffectKind::displayMode, "1");
const EffectKey keepAwake(EffectKind::keepAwake);
// The two appHidden keys carry pids 503 and 504, which is what lets a test make them gone by
// erasing apps with those pids from the fake.
const EffectKey safari(EffectKind::appHidden, "com.apple.Safari#503#Safari");
const EffectKey mail(EffectKind::appHidden, "com.apple.mail#504#Mail");
// Short alias for the JournalValue::number factory, used for display modes and volume levels.
const auto number = JournalValue::number;

// Puts entries into the rig's journal file and starts a new Director on it.
void startWith(DirectorRig& rig, const std::vector<JournalEntry>& entries) {
    // Written through a separate JournalStore rather than the Director's store, so rig.store's
    // save count does not include this seeding save, as the zero count after reconcile in
    // NeverChecksWhatItCannotOrNeedNot shows.
    JournalStore(rig.journalFile).save(entries, rig.clock->now);
    // The new Director loads the seeded journal and replaces any Director the rig held.
    rig.director = rig.makeDirector();
    // Clearing the spy afterwards makes reads and writes counted by a test start at zero from
    // here.
    rig.spy->calls.clear();
}

// Owners default to the single owner "stage"; an empty before means the value from before the
// change is unknown, and changed false is the "not changed" case of the restore table.
JournalEntry entry(EffectKey key, std::optional<JournalValue> before, JournalValue after, EntryState state,
                   bool changed, TimePoint at, std::vector<std::string> owners = {"stage"}) {
    return JournalEntry(std::move(key), std::move(before), std::move(after), std::move(owners), state,
                        changed, at);
}

// Keeps only key and outcome from each CueRecord, so a test can compare the order and outcomes of
// a run of records in one EXPECT_EQ.
std::vector<std::pair<EffectKey, CueOutcome>> keyed(const std::vector<CueRecord>& records) {
    std::vector<std::pair<EffectKey, CueOutcome>> out;
    for (const auto& record : records) {
        out.emplace_back(record.key, record.outcome);
    }
    return out;
}

} // namespace

// Each row seeds a one-entry journal, sets what the system holds now, releases the key for "stage"
// and checks the outcome, the read count and the writes. Unchanged and userChanged rows resolve
// with no read; every other row reads the current value once before deciding. For example, with
// before off, after on and dark still on, the release writes darkMode = off and reports restored;
// if dark already reads off, it reports alreadyBack with no write.
TEST(DirectorRestore, TheRestoreTable) {
    struct Row {
        const char* name;
        EffectKey key;
        std::optional<JournalValue> before;
        JournalValue after;
        EntryState state;
        bool changed;
        std::function<void(FakeStageSystem&)> macNow;
        CueOutcome outcome;
        int reads;
        std::vector<std::string> writes;
    };
    // Rows that leave the fake system as the rig built it use this no-op.
    const auto nothing = [](FakeStageSystem&) {};
    // Contrasts worth noting: with no before value, dnd that is still on is written off, while
    // dark that is still on counts as already back; a volume of 0.01 still counts as the applied 0
    // and is restored to 0.75 even from a pending entry, but 0.4 is a third value and is left
    // alone.
    const Row rows[] = {
        {"not changed", dark, on, on, EntryState::applied, false, nothing, CueOutcome::alreadyBack(), 0, {}},
        {"taken over by hand",
         dark,
         off,
         on,
         EntryState::userChanged,
         true,
         nothing,
         CueOutcome::leftAlone(),
         0,
         {}},
        {"dnd set what it found",
         dnd,
         on,
         on,
         EntryState::applied,
         true,
         nothing,
         CueOutcome::alreadyBack(),
         1,
         {}},
        {"dnd without before",
         dnd,
         std::nullopt,
         on,
         EntryState::applied,
         true,
         [](FakeStageSystem& mac) { mac.dnd = true; },
         CueOutcome::restored(),
         1,
         {"write(doNotDisturb = off)"}},
        {"dnd with before",
         dnd,
         on,
         off,
         EntryState::applied,
         true,
         nothing,
         CueOutcome::restored(),
         1,
         {"write(doNotDisturb = on)"}},
        {"display unplugged",
         EffectKey(EffectKind::displayMode, "2"),
         number(20),
         number(13),
         EntryState::applied,
         true,
         nothing,
         CueOutcome::deferred(),
         1,
         {}},
        {"app quit",
         EffectKey(EffectKind::appHidden, "com.example.gone#999#Gone"),
         off,
         on,
         EntryState::applied,
         true,
         nothing,
         CueOutcome::gone(),
         1,
         {}},
        {"still set, nothing known before",
         dark,
         std::nullopt,
         on,
         EntryState::applied,
         true,
         [](FakeStageSystem& mac) { mac.userSet(dark, JournalValue::boolean(true)); },
         CueOutcome::alreadyBack(),
         1,
         {}},
        {"still set",
         dark,
         off,
         on,
         EntryState::applied,
         true,
         [](FakeStageSystem& mac) { mac.userSet(dark, JournalValue::boolean(true)); },
         CueOutcome::restored(),
         1,
         {"write(darkMode = off)"}},
        {"still set within tolerance, left pending by a crash",
         volume,
         number(0.75),
         number(0),
         EntryState::pending,
         true,
         [](FakeStageSystem& mac) { mac.userSet(volume, JournalValue::number(0.01)); },
         CueOutcome::restored(),
         1,
         {"write(alertVolume = 0.75)"}},
        {"already back", dark, off, on, EntryState::applied, true, nothing, CueOutcome::alreadyBack(), 1, {}},
        {"a third value",
         volume,
         number(0.75),
         number(0),
         EntryState::applied,
         true,
         [](FakeStageSystem& mac) { mac.userSet(volume, JournalValue::number(0.4)); },
         CueOutcome::leftAlone(),
         1,
         {}},
    };
    // Each row gets its own rig, so a write made by one row cannot leak into the next.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        DirectorRig rig;
        // The system is set before startWith so the new Director and its first read see the row's
        // state.
        row.macNow(*rig.fake);
        startWith(rig, {entry(row.key, row.before, row.after, row.state, row.changed, rig.clock->now)});
        // "stage" matches the entry's default owner, so this is the last owner letting go and the
        // restore decision runs.
        EXPECT_EQ(rig.director->release(row.key, "stage"), row.outcome);
        EXPECT_EQ(rig.spy->reads(), row.reads);
        std::vector<std::string> writes;
        for (const auto& call : rig.spy->calls) {
            // rfind at position 0 matches only at the start, so this keeps calls beginning with
            // "write(" and skips the reads.
            if (call.rfind("write(", 0) == 0) {
                writes.push_back(call);
            }
        }
        EXPECT_EQ(writes, row.writes);
        // Each release logs exactly one record carrying the same outcome it returned.
        ASSERT_EQ(rig.director->log().size(), 1u);
        EXPECT_EQ(rig.director->log()[0].outcome, row.outcome);
        // A deferred restore keeps its entry, deferred and with no owners, and rewrites the
        // journal to match memory; every other outcome empties the Director and removes the
        // journal file.
        if (row.outcome == CueOutcome::deferred()) {
            const auto kept = rig.director->entry(row.key);
            ASSERT_TRUE(kept);
            EXPECT_EQ(kept->state, EntryState::deferred);
            EXPECT_TRUE(kept->owners.empty());
            EXPECT_EQ(rig.onDisk(), rig.director->entries());
        } else {
            EXPECT_FALSE(rig.director->hasOutstanding());
            EXPECT_FALSE(std::filesystem::exists(rig.journalFile));
        }
    }
    // The third value stays as the user chose it.
    DirectorRig rig;
    // The same third-value case through a live claim instead of a seeded journal: the user's 0.4
    // is read back after release, so no restoring write took place.
    rig.director->claim(volume, number(0), "stage");
    rig.fake->userSet(volume, number(0.4));
    EXPECT_EQ(rig.director->release(volume, "stage"), CueOutcome::leftAlone());
    EXPECT_EQ(rig.fake->read(volume), number(0.4));
}

// An error thrown by the spy during the restoring write decides the outcome: targetGone means gone
// for dark but deferred for a display, whose entry then waits; other errors become failed with
// their message and leave nothing outstanding.
TEST(DirectorRestore, RestoringWriteErrors) {
    struct Row {
        EffectKey key;
        std::exception_ptr error;
        CueOutcome outcome;
    };
    const Row rows[] = {
        {dark, std::make_exception_ptr(StageError::targetGone()), CueOutcome::gone()},
        {display1, std::make_exception_ptr(StageError::targetGone()), CueOutcome::deferred()},
        {dark, std::make_exception_ptr(StageError::failed("No luck.")), CueOutcome::failed("No luck.")},
        {display1, std::make_exception_ptr(StageError::refusedInTestRun()),
         CueOutcome::failed("refused: test run")},
        {dark, std::make_exception_ptr(SimulatedCrash()), CueOutcome::failed("simulated crash")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.outcome.label());
        DirectorRig rig;
        // Display modes take a number while the other keys take a boolean on.
        const auto value = row.key.kind == EffectKind::displayMode ? number(13) : on;
        // The claim must succeed before the error is set, so the error hits only the restoring
        // write.
        ASSERT_EQ(rig.director->claim(row.key, value, "stage"), CueOutcome::applied());
        rig.spy->writeError = row.error;
        EXPECT_EQ(rig.director->release(row.key, "stage"), row.outcome);
        // Only a resolution waits; a failed restore is not tried again.
        EXPECT_EQ(rig.director->hasOutstanding(), row.outcome == CueOutcome::deferred());
        // Since the write threw, the system still holds the claimed value.
        EXPECT_EQ(rig.fake->read(row.key), value);
    }
}

// Reconcile leaves a fresh change unread until 3 seconds have passed since the claim: at 2.999 s
// nothing is read or saved, at exactly 3 s the dark entry is read, found changed by the user,
// marked userChanged and saved once.
TEST(DirectorReconcile, ReadsOnlyOnceSettled) {
    DirectorRig rig;
    rig.director->claim(dark, on, "stage");
    rig.fake->userSet(dark, off);
    rig.spy->calls.clear();
    // Baseline save count taken after the claim, so only reconcile's saves are compared.
    const auto saves = rig.store->saves();

    rig.clock->advance(2.999);
    EXPECT_TRUE(rig.director->reconcile().empty());
    EXPECT_EQ(rig.spy->reads(), 0);
    EXPECT_EQ(rig.store->saves(), saves);

    rig.clock->advance(0.001);
    // Reconcile returns the keys it newly found changed by the user.
    EXPECT_EQ(rig.director->reconcile(), std::vector<EffectKey>{dark});
    EXPECT_EQ(rig.spy->reads(), 1);
    EXPECT_EQ(rig.store->saves(), saves + 1);
    EXPECT_EQ(rig.onDisk().at(0).state, EntryState::userChanged);
    // Marking the entry userChanged keeps its owner and logs leftAlone rather than releasing it.
    EXPECT_EQ(rig.director->owners(dark), std::vector<std::string>{"stage"});
    EXPECT_EQ(rig.director->log().back().outcome, CueOutcome::leftAlone());

    // Already marked: not read again, nothing to report, no save.
    rig.spy->calls.clear();
    EXPECT_TRUE(rig.director->reconcile().empty());
    EXPECT_EQ(rig.spy->reads(), 0);
    EXPECT_EQ(rig.store->saves(), saves + 1);
}

// Every seeded entry is 100 s old, well past the 3 s settle time, yet none is read: pending,
// deferred, userChanged and unchanged entries are skipped, and so is the applied and changed dnd
// entry. With nothing checked, nothing is saved or logged.
TEST(DirectorReconcile, NeverChecksWhatItCannotOrNeedNot) {
    DirectorRig rig;
    const auto old = subtractSeconds(rig.clock->now, 100);
    startWith(rig, {
                       entry(dnd, off, on, EntryState::applied, true, old),
                       entry(dark, off, on, EntryState::pending, true, old),
                       entry(display1, number(20), number(13), EntryState::deferred, true, old, {}),
                       entry(volume, number(0.75), number(0), EntryState::userChanged, true, old),
                       entry(dock, off, off, EntryState::applied, false, old),
                   });
    EXPECT_TRUE(rig.director->reconcile().empty());
    EXPECT_EQ(rig.spy->reads(), 0);
    EXPECT_EQ(rig.store->saves(), 0);
    EXPECT_TRUE(rig.director->log().empty());
}

// Past the settle time, reconcile marks user-changed keys in journal order (dark, then volume) and
// returns them, then drops the entries of apps no longer running newest first: mail was claimed
// after safari, so it is logged gone before safari. All of it is saved once.
TEST(DirectorReconcile, MarksInJournalOrderThenDropsQuitAppsNewestFirst) {
    DirectorRig rig;
    for (const auto& key : {dark, safari, volume, mail, dock}) {
        rig.director->claim(key, key == volume ? number(0) : on, "stage");
    }
    rig.fake->userSet(dark, off);
    rig.fake->userSet(volume, number(0.3));
    // Removing pids 503 and 504 leaves the Safari and Mail keys pointing at apps that are not
    // running.
    std::erase_if(rig.fake->apps, [](const AppInfo& app) { return app.pid == 503 || app.pid == 504; });
    rig.clock->advance(3);
    const auto saves = rig.store->saves();
    // Log length before reconcile, so only the records reconcile adds are compared below.
    const auto logged = rig.director->log().size();

    EXPECT_EQ(rig.director->reconcile(), (std::vector<EffectKey>{dark, volume}));
    // The cast is needed because iterator offsets are signed while size() is not.
    const std::vector<CueRecord> records(rig.director->log().begin() + static_cast<std::ptrdiff_t>(logged),
                                         rig.director->log().end());
    EXPECT_EQ(keyed(records),
              (std::vector<std::pair<EffectKey, CueOutcome>>{{dark, CueOutcome::leftAlone()},
                                                             {volume, CueOutcome::leftAlone()},
                                                             {mail, CueOutcome::gone()},
                                                             {safari, CueOutcome::gone()}}));
    std::vector<EffectKey> left;
    for (const auto& e : rig.director->entries()) {
        left.push_back(e.key);
    }
    // dock was not touched by the user and is no app entry, so it stays beside the two marked
    // entries.
    EXPECT_EQ(left, (std::vector<EffectKey>{dark, volume, dock}));
    EXPECT_EQ(rig.store->saves(), saves + 1);
    EXPECT_EQ(rig.onDisk(), rig.director->entries());
}

// A restarted Director restores a dead run's entries newest first, reading each key before writing
// its earlier value: display1 goes back to 20, then dock to off. The keepAwake hold is dropped
// with no record, read or write.
TEST(DirectorRecovery, PutsBackNewestFirstAndDropsWhatDiedWithTheApp) {
    DirectorRig rig;
    rig.director->claim(dock, on, "stage");
    rig.director->claim(keepAwake, on, "stage");
    rig.director->claim(display1, number(13), "stage");
    // processDied leaves the journal behind for the next Director to find.
    rig.fake->processDied();
    const auto restarted = rig.makeDirector();
    rig.spy->calls.clear();

    const auto records = restarted->recoverAtLaunch();
    EXPECT_EQ(keyed(records), (std::vector<std::pair<EffectKey, CueOutcome>>{
                                  {display1, CueOutcome::restored()}, {dock, CueOutcome::restored()}}));
    EXPECT_EQ(rig.spy->calls, (std::vector<std::string>{"read(displayMode[1])", "write(displayMode[1] = 20)",
                                                        "read(dockAutohide)", "write(dockAutohide = off)"}));
    EXPECT_FALSE(restarted->hasOutstanding());
    // The first save proves the journal can record what is put back.
    EXPECT_EQ(rig.store->saves(), 2);
    // After both restores the journal is empty and its file is removed.
    EXPECT_FALSE(std::filesystem::exists(rig.journalFile));
}

// Nothing is put back that the journal cannot then forget: the recovery waits, every claim is
// refused meanwhile (the dead process's entries are still in the journal), and it is made once the
// journal can be written, after the refused claims take up what they want of it as it is.
TEST(DirectorRecovery, WaitsForAJournalItCanRewrite) {
    DirectorRig rig;
    rig.director->claim(dock, on, "stage");
    rig.director->claim(display1, number(13), "stage");
    rig.fake->processDied();
    const auto restarted = rig.makeDirector();
    rig.spy->calls.clear();

    // With the journal blocked, recovery cannot show it could record the restores, so it waits
    // without reading or writing anything.
    rig.blockJournal();
    EXPECT_TRUE(restarted->recoverAtLaunch().empty());
    EXPECT_TRUE(restarted->recoveryWaits());
    EXPECT_TRUE(restarted->journalRefusal());
    // While recovery waits every claim is refused with this message, even for a key the dead run
    // already set.
    EXPECT_EQ(restarted->claim(dock, on, "stage"),
              CueOutcome::failed("Corvelane couldn't write its journal, so this wasn't changed."));
    EXPECT_TRUE(restarted->putBackWaiting().empty());
    EXPECT_EQ(rig.spy->writes(), 0);
    // Both dead-run entries stay in memory untouched.
    EXPECT_EQ(restarted->entries().size(), 2u);

    rig.unblockJournal();
    // Once the journal can be written only display1 is put back; the refused dock claim takes up
    // the dead run's dock change as it is, so dock stays on, owned by "stage", and goes back to
    // off only when that owner releases it.
    EXPECT_EQ(keyed(restarted->recoverAtLaunch()),
              (std::vector<std::pair<EffectKey, CueOutcome>>{{display1, CueOutcome::restored()}}));
    EXPECT_FALSE(restarted->recoveryWaits());
    EXPECT_FALSE(restarted->journalRefusal());
    EXPECT_EQ(rig.spy->writes(), 1);
    EXPECT_EQ(rig.fake->read(dock), on);
    EXPECT_EQ(restarted->owners(dock), std::vector<std::string>{"stage"});
    EXPECT_EQ(restarted->release(dock, "stage"), CueOutcome::restored());
    EXPECT_EQ(rig.fake->read(dock), off);
    EXPECT_FALSE(std::filesystem::exists(rig.journalFile));
}

// The same for a journal file that cannot be replaced in a folder that can be written: only the
// journal's own save shows that it can record what is put back.
TEST(DirectorRecovery, WaitsForAJournalFileThatCannotBeReplaced) {
    DirectorRig rig;
    rig.director->claim(dark, on, "stage");
    rig.fake->processDied();
    const auto restarted = rig.makeDirector();
    // Immutable marks the journal file so it cannot be replaced; where that cannot be done the
    // test is skipped with the reason.
    Immutable locked(rig.journalFile);
    if (!locked.held()) {
        GTEST_SKIP() << locked.error;
    }
    EXPECT_TRUE(restarted->recoverAtLaunch().empty());
    EXPECT_TRUE(restarted->recoveryWaits());
    // While recovery waits, dark keeps the dead run's value.
    EXPECT_EQ(rig.fake->read(dark), on);

    locked.lift();
    EXPECT_EQ(keyed(restarted->recoverAtLaunch()),
              (std::vector<std::pair<EffectKey, CueOutcome>>{{dark, CueOutcome::restored()}}));
    EXPECT_EQ(rig.fake->read(dark), off);
    EXPECT_FALSE(std::filesystem::exists(rig.journalFile));
}

// A quit that leaves restores waiting for the journal says so beside it (journal.quit), so the
// next launch knows a quit left them, not a crash; its recovery then takes the note away. A crash,
// or a quit with nothing waiting, leaves no note.
TEST(DirectorRecovery, KnowsWhatAQuitLeftFromWhatACrashLeft) {
    DirectorRig rig;
    const auto note = rig.journalFile.parent_path() / "journal.quit";
    rig.director->claim(dark, on, "stage");
    // Quitting with the journal writable leaves no note, and a later Director does not report
    // leftByQuit.
    rig.director->quitting();
    EXPECT_FALSE(std::filesystem::exists(note));
    EXPECT_FALSE(rig.makeDirector()->leftByQuit());

    Immutable locked(rig.journalFile);
    if (!locked.held()) {
        GTEST_SKIP() << locked.error;
    }
    // With the journal file locked, releaseAll does not put dark back, so quitting writes the
    // note.
    rig.director->releaseAll("stage");
    rig.director->quitting();
    EXPECT_TRUE(std::filesystem::exists(note));
    EXPECT_EQ(rig.fake->read(dark), on);

    locked.lift();
    const auto restarted = rig.makeDirector();
    // The next launch sees the note, recovers dark, and removes the note, so a further launch
    // reports no quit.
    EXPECT_TRUE(restarted->leftByQuit());
    EXPECT_EQ(keyed(restarted->recoverAtLaunch()),
              (std::vector<std::pair<EffectKey, CueOutcome>>{{dark, CueOutcome::restored()}}));
    EXPECT_FALSE(std::filesystem::exists(note));
    EXPECT_FALSE(rig.makeDirector()->leftByQuit());
}

// A deferred entry is kept across launches only while younger than seven days, 7 × 86400 = 604800
// s: at 604799 s it stays outstanding and on disk, at 604800 s and at 8 days it is dropped and the
// file removed. Recovery reports deferred for it in all three cases.
TEST(DirectorRecovery, WaitingResolutionsLiveSevenDays) {
    struct Row {
        double age;
        bool kept;
    };
    for (const auto row : {Row{604799, true}, Row{604800, false}, Row{8 * 86400, false}}) {
        SCOPED_TRACE(row.age);
        DirectorRig rig;
        // Display "2" is absent from the fake, so the entry cannot be restored during recovery.
        const EffectKey unplugged(EffectKind::displayMode, "2");
        startWith(rig, {entry(unplugged, number(20), number(13), EntryState::deferred, true,
                              subtractSeconds(rig.clock->now, row.age), {})});
        const auto records = rig.director->recoverAtLaunch();
        EXPECT_EQ(keyed(records),
                  (std::vector<std::pair<EffectKey, CueOutcome>>{{unplugged, CueOutcome::deferred()}}));
        EXPECT_EQ(rig.director->hasOutstanding(), row.kept);
        EXPECT_EQ(std::filesystem::exists(rig.journalFile), row.kept);
    }
}

// An entry the user changed is reported leftAlone at recovery with no read, and the Director is
// left empty.
TEST(DirectorRecovery, UserChangedIsLeftAloneAndEmptyJournalIsNotSaved) {
    DirectorRig rig;
    startWith(rig, {entry(dark, off, on, EntryState::userChanged, true, rig.clock->now)});
    EXPECT_EQ(keyed(rig.director->recoverAtLaunch()),
              (std::vector<std::pair<EffectKey, CueOutcome>>{{dark, CueOutcome::leftAlone()}}));
    EXPECT_EQ(rig.spy->reads(), 0);
    EXPECT_FALSE(rig.director->hasOutstanding());

    const auto saves = rig.store->saves();
    // A second recovery has nothing to do and does not save.
    EXPECT_TRUE(rig.director->recoverAtLaunch().empty());
    EXPECT_EQ(rig.store->saves(), saves);

    // A journal of holds alone is dropped silently but still saved.
    startWith(rig, {entry(keepAwake, off, on, EntryState::applied, true, rig.clock->now)});
    EXPECT_TRUE(rig.director->recoverAtLaunch().empty());
    EXPECT_EQ(rig.store->saves(), 1);
    EXPECT_FALSE(std::filesystem::exists(rig.journalFile));
}

// While its recovery waits, nothing the dead run left is held, watched, released or retried by the
// new run, and the new run's claims change nothing (even once the journal could record them, until
// the recovery is made). The recovery then lets the claims still wanted take up the dead run's
// changes as they are, and puts each of the others back once, to the value from before the dead
// run; the change taken up goes back to that value when its new owner lets go.
TEST(DirectorRecovery, ADeadRunsChangesAreItsRecoverysAlone) {
    // The dead run leaves dock, dark with two owners, keepAwake, and a display1 entry released
    // while its display was absent, which so waits deferred.
    DirectorRig rig;
    rig.director->claim(dock, on, "stage");
    rig.director->claim(dark, on, "stage");
    rig.director->claim(dark, on, "switch.darkMode");
    rig.director->claim(keepAwake, on, "stage");
    rig.director->claim(display1, number(13), "stage");
    rig.fake->displayList.clear();
    rig.director->release(display1, "stage");
    rig.fake->processDied();
    const auto restarted = rig.makeDirector();
    rig.spy->calls.clear();

    rig.blockJournal();
    EXPECT_TRUE(restarted->recoverAtLaunch().empty());
    ASSERT_TRUE(restarted->recoveryWaits());
    // 60 s is past the settle time, so reconcile's empty result shows the waiting recovery keeps
    // it away from these entries.
    rig.clock->advance(60);
    EXPECT_TRUE(restarted->reconcile().empty());
    for (const std::string owner : {"stage", "switch.darkMode"}) {
        SCOPED_TRACE(owner);
        EXPECT_TRUE(restarted->keys(owner).empty());
        EXPECT_FALSE(restarted->isHeld(dark, owner));
        // Neither owner holds anything in the new run, so releaseAll has nothing to return.
        EXPECT_TRUE(restarted->releaseAll(owner).empty());
    }
    EXPECT_TRUE(restarted->ownersFullyOverridden().empty());
    const auto refused = CueOutcome::failed("Corvelane couldn't write its journal, so this wasn't changed.");
    EXPECT_EQ(restarted->claim(dark, on, "stage"), refused);
    rig.unblockJournal();
    rig.fake->displayList = {1};
    // With the journal writable and the display back, retryDeferred still leaves the dead run's
    // deferred display1 to the recovery.
    EXPECT_TRUE(restarted->retryDeferred().empty());
    // A switch that could not be turned on wants nothing later.
    EXPECT_EQ(restarted->claim(dock, on, "switch.hideDock"), refused);
    // dropRefused withdraws switch.hideDock's refused claim, so dock is not taken up and recovery
    // puts it back.
    restarted->dropRefused("switch.hideDock");
    EXPECT_EQ(rig.spy->reads(), 0);
    EXPECT_EQ(rig.spy->writes(), 0);
    // Only two records are logged in all of this, and all four dead-run entries remain.
    EXPECT_EQ(restarted->log().size(), 2u);
    EXPECT_EQ(restarted->entries().size(), 4u);

    // Recovery restores display1 and dock newest first, lets the still-wanted "stage" claim take
    // up dark as it is, and drops keepAwake; switch.darkMode, which made no new claim, loses its
    // ownership.
    EXPECT_EQ(keyed(restarted->recoverAtLaunch()),
              (std::vector<std::pair<EffectKey, CueOutcome>>{{display1, CueOutcome::restored()},
                                                             {dock, CueOutcome::restored()}}));
    EXPECT_EQ(rig.spy->writes(), 2);
    EXPECT_EQ(rig.fake->read(display1), number(20));
    EXPECT_EQ(rig.fake->read(dock), off);
    EXPECT_EQ(rig.fake->read(dark), on);
    ASSERT_EQ(restarted->entries().size(), 1u);
    EXPECT_EQ(restarted->owners(dark), std::vector<std::string>{"stage"});
    // The taken-up entry keeps the dead run's before value, off.
    EXPECT_EQ(restarted->entry(dark)->before, off);
    // takeReclaimed reports the one claim that took up a change, with outcome joined.
    const auto reclaimed = restarted->takeReclaimed();
    ASSERT_EQ(reclaimed.size(), 1u);
    EXPECT_EQ(reclaimed[0].second.outcome, CueOutcome::joined());

    // Releasing the taken-up dark restores that earlier off.
    EXPECT_EQ(restarted->release(dark, "stage"), CueOutcome::restored());
    EXPECT_EQ(rig.fake->read(dark), off);
    EXPECT_FALSE(restarted->hasOutstanding());
}

TEST(DirectorRetryDeferred, RestoresOnceTheDisplayIsBack) {
    DirectorRig rig;
    rig.director->claim(display1, number(13), "stage");
    rig.fake->displayList.clear();
    // With the display list empty the restore defers and the entry stays, marked deferred.
    EXPECT_EQ(rig.director->release(display1, "stage"), CueOutcome::deferred());
    EXPECT_EQ(rig.director->entry(display1)->state, EntryState::deferred);

    auto saves = rig.store->saves();
    // A retry while the display is still absent restores nothing and the entry stays outstanding.
    EXPECT_TRUE(rig.director->retryDeferred().empty());
    // One save proves the journal could record a restore, one follows the retry.
    EXPECT_EQ(rig.store->saves(), saves + 2);
    EXPECT_TRUE(rig.director->hasOutstanding());

    // Back, but with a journal that cannot record the restore: it waits on.
    rig.fake->displayList.push_back(1);
    rig.blockJournal();
    EXPECT_TRUE(rig.director->retryDeferred().empty());
    // The display keeps the claimed 13 because the retry could not be journaled.
    EXPECT_EQ(rig.fake->read(display1), number(13));
    EXPECT_TRUE(rig.director->journalRefusal());
    rig.unblockJournal();
    // Once the journal can be written the retry restores display1 to 20, empties the Director and
    // removes the file.
    EXPECT_EQ(keyed(rig.director->retryDeferred()),
              (std::vector<std::pair<EffectKey, CueOutcome>>{{display1, CueOutcome::restored()}}));
    EXPECT_EQ(rig.fake->read(display1), number(20));
    EXPECT_FALSE(rig.director->hasOutstanding());
    EXPECT_FALSE(std::filesystem::exists(rig.journalFile));

    // Retrying with nothing to retry still saves.
    saves = rig.store->saves();
    EXPECT_TRUE(rig.director->retryDeferred().empty());
    EXPECT_EQ(rig.store->saves(), saves + 1);
}

// Claiming again while a deferred entry waits takes that entry up instead of restoring it: the
// entry goes back to applied with owner "stage" and keeps its before value 20, not the 13 the
// first claim set.
TEST(DirectorRetryDeferred, ClaimingAgainTakesUpAWaitingEntry) {
    DirectorRig rig;
    rig.director->claim(display1, number(13), "stage");
    rig.fake->displayList.clear();
    rig.director->release(display1, "stage");
    rig.fake->displayList.push_back(1);
    EXPECT_EQ(rig.director->claim(display1, number(13), "stage"), CueOutcome::applied());
    const auto taken = rig.director->entry(display1);
    EXPECT_EQ(taken->state, EntryState::applied);
    EXPECT_EQ(taken->owners, std::vector<std::string>{"stage"});
    EXPECT_EQ(taken->before, number(20));
}

// An owner is listed when every changed entry it owns is userChanged: switch.b owns only such
// entries, and switch.a owns one plus an unchanged dnd entry, which does not count against it.
// "stage" owns an applied dock change and switch.quiet owns only the unchanged dnd, so neither is
// listed.
TEST(Director, OwnersFullyOverridden) {
    DirectorRig rig;
    const auto now = rig.clock->now;
    startWith(rig,
              {
                  entry(dark, off, on, EntryState::userChanged, true, now, {"switch.b", "stage"}),
                  entry(volume, number(0.75), number(0), EntryState::userChanged, true, now, {"switch.b"}),
                  entry(dock, off, on, EntryState::applied, true, now, {"stage"}),
                  entry(dnd, on, on, EntryState::applied, false, now, {"switch.quiet", "switch.a"}),
                  entry(safari, off, on, EntryState::userChanged, true, now, {"switch.a"}),
              });
    // The result puts switch.a before switch.b, though switch.b appears first in the journal.
    EXPECT_EQ(rig.director->ownersFullyOverridden(), (std::vector<std::string>{"switch.a", "switch.b"}));
}
