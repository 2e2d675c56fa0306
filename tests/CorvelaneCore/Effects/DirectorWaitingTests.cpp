// Changes held by nobody that wait to be put back, because the journal could not record their
// restore or because a dead run's recovery waits for it: what a live show wants of them it keeps,
// what the user changed meanwhile stays, and the rest is put back once.

#include "Support/DirectorRig.hpp"
#include "Support/FullFolder.hpp"

#include <gtest/gtest.h>

using namespace corvelane;
using namespace testkit;

namespace {

const EffectKey mail(EffectKind::appHidden, "com.apple.mail#504#Mail");
const EffectKey keepAwake(EffectKind::keepAwake);

enum class Waiting { restores, recovery };
enum class Meanwhile { showClaims, userChangesAndBack, nothing };

struct Row {
    Waiting waiting;
    Meanwhile meanwhile;
    // The Mac once the journal can be written and the waiting is over.
    JournalValue dark;
    JournalValue mailHidden;
    // Who holds the dark change then.
    std::vector<std::string> owners;
    // The outcomes of putting back, Dark Mode's and Mail's, in the call that ends the waiting.
    std::vector<CueOutcome> putBack;
};

std::string name(const Row& row) {
    return std::string(row.waiting == Waiting::restores ? "restores" : "recovery") + " · " +
           (row.meanwhile == Meanwhile::showClaims           ? "a show claims"
            : row.meanwhile == Meanwhile::userChangesAndBack ? "the user changes and changes back"
                                                             : "nothing");
}

} // namespace

TEST(DirectorWaiting, WhatHappensWhileRestoresWait) {
    const auto restored = CueOutcome::restored();
    const auto leftAlone = CueOutcome::leftAlone();
    const std::vector<std::string> nobody;
    const std::vector<std::string> stage{"stage"};
    const Row rows[] = {
        {Waiting::restores, Meanwhile::showClaims, on, on, stage, {}},
        {Waiting::recovery, Meanwhile::showClaims, on, on, stage, {}},
        {Waiting::restores, Meanwhile::userChangesAndBack, on, on, nobody, {leftAlone, leftAlone}},
        {Waiting::recovery, Meanwhile::userChangesAndBack, on, on, nobody, {leftAlone, leftAlone}},
        {Waiting::restores, Meanwhile::nothing, off, off, nobody, {restored, restored}},
        {Waiting::recovery, Meanwhile::nothing, off, off, nobody, {restored, restored}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(name(row));
        DirectorRig rig;
        rig.director->claim(mail, on, "stage");
        rig.director->claim(dark, on, "stage");
        auto director = rig.director;
        if (row.waiting == Waiting::restores) {
            rig.blockJournal();
            director->releaseAll("stage");
        } else {
            rig.fake->processDied();
            director = rig.makeDirector();
            rig.blockJournal();
            ASSERT_TRUE(director->recoverAtLaunch().empty());
            ASSERT_TRUE(director->recoveryWaits());
        }
        // What a retry while the journal is still blocked does: nothing on the Mac.
        const auto retry = [&] {
            return row.waiting == Waiting::restores ? director->putBackWaiting()
                                                    : director->recoverAtLaunch();
        };
        ASSERT_TRUE(director->owners(dark).empty());
        EXPECT_EQ(director->unheldTargets(EffectKind::appHidden), std::set<std::string>{mail.target});

        rig.clock->advance(10);
        switch (row.meanwhile) {
        case Meanwhile::showClaims:
            director->claim(mail, on, "stage");
            director->claim(dark, on, "stage");
            director->claim(keepAwake, on, "stage");
            break;
        case Meanwhile::userChangesAndBack:
            rig.fake->userSet(dark, off);
            rig.fake->userSet(mail, off);
            EXPECT_TRUE(retry().empty());
            rig.fake->userSet(dark, on);
            rig.fake->userSet(mail, on);
            break;
        case Meanwhile::nothing:
            break;
        }
        EXPECT_TRUE(retry().empty());
        EXPECT_EQ(rig.fake->read(dark), on);
        EXPECT_EQ(rig.fake->read(mail), on);
        EXPECT_TRUE(director->takeReclaimed().empty() || row.waiting == Waiting::restores);

        rig.unblockJournal();
        const auto records = retry();
        std::vector<CueOutcome> outcomes;
        for (const auto& record : records) {
            outcomes.push_back(record.outcome);
        }
        EXPECT_EQ(outcomes, row.putBack);
        EXPECT_FALSE(director->recoveryWaits());
        EXPECT_FALSE(director->journalRefusal());
        EXPECT_EQ(rig.fake->read(dark), row.dark);
        EXPECT_EQ(rig.fake->read(mail), row.mailHidden);
        EXPECT_EQ(director->owners(dark), row.owners);
        EXPECT_EQ(rig.onDisk(), director->entries());

        if (row.meanwhile == Meanwhile::showClaims) {
            // The show's claims refused for the journal are made now, under their owner; a claim
            // that joined a waiting change at once has no late record.
            std::vector<std::pair<std::string, EffectKey>> reclaimed;
            for (const auto& [owner, record] : director->takeReclaimed()) {
                reclaimed.emplace_back(owner, record.key);
                EXPECT_FALSE(record.outcome.isProblem()) << record.outcome.label();
            }
            if (row.waiting == Waiting::recovery) {
                EXPECT_EQ(reclaimed, (std::vector<std::pair<std::string, EffectKey>>{
                                         {"stage", mail}, {"stage", dark}, {"stage", keepAwake}}));
            } else {
                EXPECT_EQ(reclaimed, (std::vector<std::pair<std::string, EffectKey>>{{"stage", keepAwake}}));
            }
            EXPECT_EQ(rig.fake->read(keepAwake), on);
            EXPECT_EQ(director->owners(mail), stage);
            // The show's end puts each original value back once.
            rig.spy->calls.clear();
            director->releaseAll("stage");
            EXPECT_EQ(rig.fake->read(dark), off);
            EXPECT_EQ(rig.fake->read(mail), off);
            EXPECT_EQ(rig.fake->read(keepAwake), off);
            EXPECT_EQ(rig.spy->writes(), 3);
        }
        EXPECT_FALSE(director->hasOutstanding());
    }
}

// What the user took over while it waited is theirs: a show claiming it then starts from what they
// set, so its end puts that back, and an app they hid again is no longer one of ours to hide.
TEST(DirectorWaiting, WhatTheUserTookOverWhileItWaitedIsClaimedFromWhatTheySet) {
    for (const bool setBack : {false, true}) {
        SCOPED_TRACE(setBack ? "set back to the show's value" : "left as the user set it");
        DirectorRig rig;
        rig.director->claim(dark, on, "stage");
        rig.director->claim(mail, on, "stage");
        rig.blockJournal();
        rig.director->releaseAll("stage");
        rig.clock->advance(10);
        rig.fake->userSet(dark, off);
        rig.fake->userSet(mail, off);
        rig.director->putBackWaiting();
        if (setBack) {
            rig.fake->userSet(dark, on);
            rig.fake->userSet(mail, on);
        }
        EXPECT_TRUE(rig.director->unheldTargets(EffectKind::appHidden).empty());

        rig.director->claim(dark, on, "stage");
        rig.unblockJournal();
        rig.director->putBackWaiting();
        EXPECT_EQ(rig.director->owners(dark), std::vector<std::string>{"stage"});
        EXPECT_EQ(rig.director->entry(dark)->before, setBack ? on : off);
        EXPECT_EQ(rig.fake->read(dark), on);
        rig.director->releaseAll("stage");
        EXPECT_EQ(rig.fake->read(dark), setBack ? on : off);
        EXPECT_EQ(rig.fake->read(mail), setBack ? on : off);
    }
}

// A hand change made after the last retry looked, just before the journal could record again, is
// the user's all the same: the claim that takes the change up sees it, starts from it, and says
// that the put-back that waited will never come.
TEST(DirectorWaiting, AHandChangeNoRetrySawIsSeenByTheClaimThatTakesTheChangeUp) {
    const auto third = JournalValue::number(0.55);
    DirectorRig rig;
    rig.director->claim(volume, JournalValue::number(0), "stage");
    rig.blockJournal();
    rig.director->releaseAll("stage");
    rig.clock->advance(10);
    EXPECT_TRUE(rig.director->putBackWaiting().empty());
    EXPECT_TRUE(rig.director->takeHandedOver().empty());

    rig.fake->userSet(volume, third);
    rig.unblockJournal();
    EXPECT_EQ(rig.director->claim(volume, JournalValue::number(0), "stage"), CueOutcome::applied());
    EXPECT_EQ(rig.director->entry(volume)->before, third);
    const auto handedOver = rig.director->takeHandedOver();
    ASSERT_EQ(handedOver.size(), 1u);
    EXPECT_EQ(handedOver[0].key, volume);
    EXPECT_EQ(handedOver[0].outcome, CueOutcome::leftAlone());
    EXPECT_TRUE(rig.director->takeHandedOver().empty());

    rig.director->releaseAll("stage");
    EXPECT_EQ(rig.fake->read(volume), third);
}

// A claim the journal refused is wanted no more once its owner lets go, or drops it.
TEST(DirectorWaiting, ARefusedClaimGoesWithItsOwner) {
    DirectorRig rig;
    rig.blockJournal();
    rig.director->claim(keepAwake, on, "stage");
    rig.director->claim(dark, on, "switch.darkMode");
    ASSERT_EQ(rig.director->refused().size(), 2u);
    rig.director->releaseAll("stage");
    rig.director->dropRefused("switch.darkMode");
    EXPECT_TRUE(rig.director->refused().empty());
    rig.unblockJournal();
    EXPECT_TRUE(rig.director->putBackWaiting().empty());
    EXPECT_EQ(rig.fake->read(keepAwake), off);
    EXPECT_EQ(rig.fake->read(dark), off);
    EXPECT_FALSE(rig.director->journalRefusal());
}

// A full disk stops a reconcile's save (a hand change makes the journal longer), but nothing waits
// for it to be put back: it is no reason to say that the Mac is left as it is.
TEST(DirectorWaiting, AFullDiskIsNoRefusalWhenNothingWaits) {
    DirectorRig rig;
    std::filesystem::create_directories(rig.journalFile.parent_path());
    FullFolder disk(rig.journalFile.parent_path(), "256k");
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.error;
    }
    disk.free();
    ASSERT_EQ(rig.director->claim(dark, on, "stage"), CueOutcome::applied());
    disk.fill();
    rig.clock->advance(10);
    rig.fake->userSet(dark, off);
    EXPECT_EQ(rig.director->reconcile(), std::vector<EffectKey>{dark});
    EXPECT_NE(rig.onDisk(), rig.director->entries());
    EXPECT_FALSE(rig.director->journalRefusal());
}
