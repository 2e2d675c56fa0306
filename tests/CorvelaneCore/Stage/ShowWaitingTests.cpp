// Shows meeting restores that wait for the journal: a new show keeps what the last one left
// waiting and gets what the journal refused it once it can, and each late put-back is told in the
// sheets whose end left it waiting.

#include "CorvelaneCore/Stage/Show.hpp"
#include "StageFixture.hpp"
#include "Support/DirectorRig.hpp"

#include <gtest/gtest.h>

using namespace corvelane;
using namespace corvelane::fixtures;
using testkit::DirectorRig;

namespace {

// Hidden-app effect for one of the apps the first test's plan hides; outcomeOf finds its cue
// records only by exact key equality.
const EffectKey mail(EffectKind::appHidden, "com.apple.mail#504#Mail");
const EffectKey keepAwake(EffectKind::keepAwake);

// Turns off the four other switches named here, so only hiding apps, Dark Mode and keep-awake can
// be in play; every other StagePlan field keeps its default.
StageSettings plan(bool hideApps, bool dark, bool awake) {
    StageSettings settings;
    settings.plan = StagePlan();
    settings.plan.hideDesktopIcons = false;
    settings.plan.hideDock = false;
    settings.plan.doNotDisturb = false;
    settings.plan.muteAlerts = false;
    settings.plan.hideOtherApps = hideApps;
    settings.plan.darkMode = dark;
    settings.plan.keepAwake = awake;
    return settings;
}

// Starts with no earlier sheets, so sheets() holds only what these tests end. The clock lambda
// keeps its own copy of the rig's clock pointer and reads it on every call, so rig.clock->advance
// moves the show's time too.
std::shared_ptr<Show> showOver(DirectorRig& rig, StageSettings settings) {
    return std::make_shared<Show>(rig.director, std::move(settings), std::vector<RunSheet>{},
                                  [clock = rig.clock] { return clock->now; });
}

// Gives the case name of the last matching record, so a later put-back overrides an earlier
// failure; gives "none" when the key has no record at all.
std::string outcomeOf(const std::vector<CueRecord>& records, const EffectKey& key) {
    std::string found = "none";
    for (const auto& record : records) {
        if (record.key == key) {
            found = record.outcome.caseName();
        }
    }
    return found;
}

} // namespace

TEST(ShowWaiting, ANewShowKeepsWhatTheLastLeftWaitingAndGetsWhatWasRefusedOnceItCan) {
    DirectorRig rig;
    const auto show = showOver(rig, plan(true, true, true));
    show->start("First", false);
    // The hide must have taken effect before the journal is blocked, or the waiting path is never
    // reached.
    ASSERT_EQ(rig.fake->read(mail), testkit::on);

    // With the journal blocked, the end cannot record its restores, so they wait and the effects
    // stay on.
    rig.blockJournal();
    show->stop(EndReason::captureEnded);
    EXPECT_EQ(show->sheets().front().strike.size(), 9u); // 7 apps, Dark Mode, keep-awake
    EXPECT_EQ(rig.fake->read(mail), testkit::on);
    EXPECT_EQ(rig.fake->read(testkit::dark), testkit::on);

    // The second show finds mail and Dark Mode still on from the first and joins them rather than
    // setting them again. Keep-awake was not left waiting, so it must be applied anew, and the
    // blocked journal refuses it.
    show->start("Second", false);
    const auto& cues = show->current()->cues;
    EXPECT_EQ(outcomeOf(cues, mail), "joined");
    EXPECT_EQ(outcomeOf(cues, testkit::dark), "joined");
    EXPECT_EQ(outcomeOf(cues, keepAwake), "failed");
    EXPECT_EQ(cues.size(), 9u);

    rig.unblockJournal();
    // Taken before the retry to show that the retry edits no finished sheet: the only change is to
    // the live show's keep-awake cue.
    const auto edits = show->sheetsEdits();
    show->putBackWaiting();
    EXPECT_EQ(rig.fake->read(mail), testkit::on);
    EXPECT_EQ(rig.fake->read(testkit::dark), testkit::on);
    EXPECT_EQ(rig.fake->read(keepAwake), testkit::on);
    EXPECT_EQ(outcomeOf(show->current()->cues, keepAwake), "applied");
    // The late apply rewrites the failed cue instead of adding one, so the count stays at nine.
    EXPECT_EQ(show->current()->cues.size(), 9u);
    EXPECT_EQ(show->sheetsEdits(), edits);

    // The second show's end puts back what both held, told in its sheet and in the first's.
    show->stop(EndReason::captureEnded);
    EXPECT_EQ(rig.fake->read(mail), testkit::off);
    EXPECT_EQ(rig.fake->read(testkit::dark), testkit::off);
    EXPECT_EQ(rig.fake->read(keepAwake), testkit::off);
    // sheets() lists the newest first: index 0 is the second show, index 1 the first.
    ASSERT_EQ(show->sheets().size(), 2u);
    EXPECT_EQ(outcomeOf(show->sheets()[0].strike, mail), "restored");
    EXPECT_EQ(outcomeOf(show->sheets()[1].strike, mail), "restored");
    EXPECT_EQ(outcomeOf(show->sheets()[1].strike, keepAwake), "restored");
    // The first end's nine records, plus one late restore for each of the eight effects it left
    // waiting: the seven apps and Dark Mode.
    EXPECT_EQ(show->sheets()[1].strike.size(), 9u + 8u);
    // Nothing is left waiting for a later retry.
    EXPECT_FALSE(rig.director->hasOutstanding());
}

TEST(ShowWaiting, ALatePutBackIsToldInTheSheetThatLeftItWaitingAlone) {
    DirectorRig rig;
    const auto show = showOver(rig, plan(false, true, false));
    show->start("First", false);
    rig.blockJournal();
    show->stop(EndReason::captureEnded);
    // The second show's plan changes nothing, so it cannot take up the waiting Dark Mode restore.
    show->settings = plan(false, false, false);
    show->start("Second", false);
    show->stop(EndReason::captureEnded);
    ASSERT_EQ(show->sheets().size(), 2u);

    rig.unblockJournal();
    const auto edits = show->sheetsEdits();
    show->putBackWaiting();
    EXPECT_EQ(rig.fake->read(testkit::dark), testkit::off);
    // The second sheet never held Dark Mode, so the late restore is told only in the first show's
    // sheet: first its failed record, then the restored one.
    EXPECT_TRUE(show->sheets()[0].strike.empty());
    EXPECT_EQ(outcomes(show->sheets()[1].strike),
              (std::vector<std::string>{"darkMode failed", "darkMode restored"}));
    // Unlike the first test, a finished sheet changed here, so the edit count rises.
    EXPECT_GT(show->sheetsEdits(), edits);
}

namespace {

// Whether a second show takes the change up, and when: while the journal still cannot record (its
// claim is made late), or once it can, going live and ending before the retry that would have put
// the change back.
enum class Later { noShow, whileItWaits, onceItCanRecord };
// How the user changes the alert volume after the first show ends. The first hand change is always
// to 0.55, and a retry sees it while the journal is still blocked. Afterwards the volume is set
// back to 0 (the show's muted value), set back to 0.75 (the value from before), or left at 0.55.
enum class ByHand { nothing, changedAndBackToTheShows, changedAndBackToBefore, aThirdValue };

// One case: the volume the system must end with, and the volume outcomes expected, in order, in
// the first and the second show's sheets.
struct LateRow {
    Later later;
    ByHand byHand;
    double alertVolume;
    std::vector<std::string> firstStrike;
    std::vector<std::string> secondStrike;
};

// Label for SCOPED_TRACE, so a failure names the row it came from.
std::string name(const LateRow& row) {
    return std::string(row.later == Later::noShow ? "no second show"
                       : row.later == Later::whileItWaits
                           ? "a second show takes it up while it waits"
                           : "a second show takes it up once it can be recorded") +
           " · " +
           (row.byHand == ByHand::nothing                    ? "no hand change"
            : row.byHand == ByHand::changedAndBackToTheShows ? "changed and changed back to the show's value"
            : row.byHand == ByHand::changedAndBackToBefore   ? "changed and changed back to the value before"
                                                             : "set to a third value");
}

// Unlike outcomeOf, keeps every matching record in order, so a failure followed by a late result
// can be checked.
std::vector<std::string> outcomesFor(const std::vector<CueRecord>& records, const EffectKey& key) {
    std::vector<std::string> found;
    for (const auto& record : records) {
        if (record.key == key) {
            found.emplace_back(record.outcome.caseName());
        }
    }
    return found;
}

} // namespace

// The first show mutes alerts (from 0.75) and ends while its restore waits for the journal; the
// user may change the volume by hand meanwhile, seen by a retry, and a second show may take the
// change up. The first show's late record tells what became of its own value from before.
TEST(ShowWaiting, ALateRecordTellsWhatBecameOfItsOwnSheetsValue) {
    using enum Later;
    using enum ByHand;
    const std::vector<std::string> restored{"failed", "restored"};
    // Once a retry has seen a hand change, the first show's late record is leftAlone and it does
    // not put its 0.75 back, even when the user returned the volume to 0.75 or to 0 by hand.
    const std::vector<std::string> yours{"failed", "leftAlone"};
    // A second show restores to the volume it found at its own start, so its outcome follows the
    // hand change. It restores to 0.75 or 0.55, or reports alreadyBack when it found 0, the muted
    // value that is still set at its end.
    const LateRow rows[] = {
        {noShow, nothing, 0.75, restored, {}},
        {noShow, changedAndBackToTheShows, 0, yours, {}},
        {noShow, changedAndBackToBefore, 0.75, yours, {}},
        {noShow, aThirdValue, 0.55, yours, {}},
        {whileItWaits, nothing, 0.75, restored, {"restored"}},
        {whileItWaits, changedAndBackToTheShows, 0, yours, {"alreadyBack"}},
        {whileItWaits, changedAndBackToBefore, 0.75, yours, {"restored"}},
        {whileItWaits, aThirdValue, 0.55, yours, {"restored"}},
        {onceItCanRecord, nothing, 0.75, restored, {"restored"}},
        {onceItCanRecord, changedAndBackToTheShows, 0, yours, {"alreadyBack"}},
        {onceItCanRecord, changedAndBackToBefore, 0.75, yours, {"restored"}},
        {onceItCanRecord, aThirdValue, 0.55, yours, {"restored"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(name(row));
        DirectorRig rig;
        auto settings = plan(false, false, false);
        settings.plan.muteAlerts = true;
        const auto show = showOver(rig, settings);
        show->start("First", false);
        rig.blockJournal();
        show->stop(EndReason::captureEnded);

        // Moves time on past the end before any hand change or retry.
        rig.clock->advance(10);
        if (row.byHand != nothing) {
            rig.fake->userSet(testkit::volume, JournalValue::number(0.55));
            // This retry runs while the journal is blocked, so it cannot restore but does see the
            // hand change.
            show->putBackWaiting();
        }
        if (row.byHand == changedAndBackToTheShows) {
            rig.fake->userSet(testkit::volume, JournalValue::number(0));
        } else if (row.byHand == changedAndBackToBefore) {
            rig.fake->userSet(testkit::volume, JournalValue::number(0.75));
        }
        if (row.later == whileItWaits) {
            // The second show starts while the first show's restore still waits, so its claim is
            // made late.
            show->start("Second", false);
        }
        rig.unblockJournal();
        if (row.later == onceItCanRecord) {
            // Goes live and ends before the first show's retry, with the journal open for both its
            // claim and its restore.
            show->start("Second", false);
            show->stop(EndReason::captureEnded);
        }
        // The retry that finally records the first show's outcome.
        show->putBackWaiting();
        if (row.later == whileItWaits) {
            // Ended only after the retry.
            show->stop(EndReason::captureEnded);
        }

        EXPECT_TRUE(JournalValue::number(row.alertVolume).matches(rig.fake->read(testkit::volume)));
        EXPECT_FALSE(rig.director->hasOutstanding());
        const auto& sheets = show->sheets();
        // Only a second show adds a sheet.
        ASSERT_EQ(sheets.size(), row.later == noShow ? 1u : 2u);
        // Newest first, so back() is the first show's sheet and front() is the second's.
        EXPECT_EQ(outcomesFor(sheets.back().strike, testkit::volume), row.firstStrike);
        if (row.later != noShow) {
            EXPECT_EQ(outcomesFor(sheets.front().strike, testkit::volume), row.secondStrike);
        }
    }
}
