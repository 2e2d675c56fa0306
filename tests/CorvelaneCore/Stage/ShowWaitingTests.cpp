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

const EffectKey mail(EffectKind::appHidden, "com.apple.mail#504#Mail");
const EffectKey keepAwake(EffectKind::keepAwake);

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

std::shared_ptr<Show> showOver(DirectorRig& rig, StageSettings settings) {
    return std::make_shared<Show>(rig.director, std::move(settings), std::vector<RunSheet>{},
                                  [clock = rig.clock] { return clock->now; });
}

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
    ASSERT_EQ(rig.fake->read(mail), testkit::on);

    rig.blockJournal();
    show->stop(EndReason::captureEnded);
    EXPECT_EQ(show->sheets().front().strike.size(), 9u); // 7 apps, Dark Mode, keep-awake
    EXPECT_EQ(rig.fake->read(mail), testkit::on);
    EXPECT_EQ(rig.fake->read(testkit::dark), testkit::on);

    show->start("Second", false);
    const auto& cues = show->current()->cues;
    EXPECT_EQ(outcomeOf(cues, mail), "joined");
    EXPECT_EQ(outcomeOf(cues, testkit::dark), "joined");
    EXPECT_EQ(outcomeOf(cues, keepAwake), "failed");
    EXPECT_EQ(cues.size(), 9u);

    rig.unblockJournal();
    const auto edits = show->sheetsEdits();
    show->putBackWaiting();
    EXPECT_EQ(rig.fake->read(mail), testkit::on);
    EXPECT_EQ(rig.fake->read(testkit::dark), testkit::on);
    EXPECT_EQ(rig.fake->read(keepAwake), testkit::on);
    EXPECT_EQ(outcomeOf(show->current()->cues, keepAwake), "applied");
    EXPECT_EQ(show->current()->cues.size(), 9u);
    EXPECT_EQ(show->sheetsEdits(), edits);

    // The second show's end puts back what both held, told in its sheet and in the first's.
    show->stop(EndReason::captureEnded);
    EXPECT_EQ(rig.fake->read(mail), testkit::off);
    EXPECT_EQ(rig.fake->read(testkit::dark), testkit::off);
    EXPECT_EQ(rig.fake->read(keepAwake), testkit::off);
    ASSERT_EQ(show->sheets().size(), 2u);
    EXPECT_EQ(outcomeOf(show->sheets()[0].strike, mail), "restored");
    EXPECT_EQ(outcomeOf(show->sheets()[1].strike, mail), "restored");
    EXPECT_EQ(outcomeOf(show->sheets()[1].strike, keepAwake), "restored");
    EXPECT_EQ(show->sheets()[1].strike.size(), 9u + 8u);
    EXPECT_FALSE(rig.director->hasOutstanding());
}

TEST(ShowWaiting, ALatePutBackIsToldInTheSheetThatLeftItWaitingAlone) {
    DirectorRig rig;
    const auto show = showOver(rig, plan(false, true, false));
    show->start("First", false);
    rig.blockJournal();
    show->stop(EndReason::captureEnded);
    show->settings = plan(false, false, false);
    show->start("Second", false);
    show->stop(EndReason::captureEnded);
    ASSERT_EQ(show->sheets().size(), 2u);

    rig.unblockJournal();
    const auto edits = show->sheetsEdits();
    show->putBackWaiting();
    EXPECT_EQ(rig.fake->read(testkit::dark), testkit::off);
    EXPECT_TRUE(show->sheets()[0].strike.empty());
    EXPECT_EQ(outcomes(show->sheets()[1].strike),
              (std::vector<std::string>{"darkMode failed", "darkMode restored"}));
    EXPECT_GT(show->sheetsEdits(), edits);
}
