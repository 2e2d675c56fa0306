/*
 * Drives Show through fixtures::Stage, which provides a simulated Mac with a hand-driven clock, a
 * Director, a switch board and an event list. A show starts by hand or from a capture change and
 * may wait out a countdown. It applies its plan as cue records and reconciles while live and on
 * wake. When it goes dark it puts its changes back and files a run sheet at the front of its
 * history. The tests cover countdowns, time limits, dismissal of a stopped share, source switches,
 * kept apps, deferred restores, the 30-sheet history and recovery at launch.
 */
#include "CaptureFixtures.hpp"
#include "CorvelaneCore/Stage/CaptureWatcher.hpp"
#include "StageFixture.hpp"

#include <gtest/gtest.h>

namespace corvelane {
namespace {

using fixtures::outcomes;
using Change = CaptureWatcher::Change;
using Strings = std::vector<std::string>;

const CaptureSource zoomShare{"us.zoom.xos", "Zoom", CaptureKind::callShare};
const CaptureSource chromeShare{"com.google.Chrome", "Chrome", CaptureKind::browserShare};
const CaptureSource screenRecording{"com.apple.screencaptureui", "macOS screen recording",
                                    CaptureKind::systemRecording};

// Always clears hideOtherApps, so with these plans no apps are hidden and only the flagged effects
// become cues.
StageSettings planOf(StagePlan plan) {
    StageSettings settings;
    plan.hideOtherApps = false;
    settings.plan = plan;
    return settings;
}

// A canned Zoom share seen by the watcher, one observation a second, from start to end.
TEST(ShowTest, AutomaticShowFromAZoomShareToItsEnd) {
    fixtures::Stage stage;
    Show& show = *stage.show;
    CaptureWatcher watcher{DetectionOptions()};
    CaptureSnapshot sharing = fixtures::snapshot({fixtures::zoomFrame()});
    const CaptureSnapshot quiet = fixtures::snapshot({});
    const auto before = stage.mac->state(false);

    // This observes and ticks before moving the clock on, so the first observation happens at the
    // start time.
    auto observe = [&](const CaptureSnapshot& screen) {
        if (auto change = watcher.observe(screen, stage.now(), show.isLive())) {
            show.captureChanged(*change);
        }
        show.tick();
        stage.advance(1);
    };
    // Two observations of the share are not enough; the third reports the start.
    observe(sharing);
    observe(sharing);
    EXPECT_TRUE(show.isDark());
    // The clock now reads the time of the third observation, which becomes the show's start.
    const TimePoint wentLive = stage.now();
    observe(sharing);
    ASSERT_TRUE(show.isLive());
    EXPECT_FALSE(show.manual());
    EXPECT_EQ(show.source(), zoomShare);
    EXPECT_EQ(show.startedAt(), wentLive);
    EXPECT_EQ(show.endsAt(), std::nullopt);
    // The sorted bundle ids the show leaves visible, including the sharing app itself.
    EXPECT_EQ(show.kept(),
              (Strings{"app.ostrel.corvelane", "app.ostrel.tallowin", "com.apple.Keynote", "com.loom.desktop",
                       "com.obsproject.obs-studio", "com.techsmith.camtasia2023", "com.timpler.screenstudio",
                       "com.wulkano.kap", "net.telestream.screenflow10", "pl.maketheweb.cleanshotx",
                       "so.cap.desktop", "us.zoom.xos"}));
    ASSERT_TRUE(show.current());
    EXPECT_EQ(show.current()->how, "Zoom is sharing your screen");
    EXPECT_EQ(show.current()->source, zoomShare);
    // Records follow the order in which the changes were made; the strike later runs them in
    // reverse.
    EXPECT_EQ(outcomes(show.current()->cues),
              (Strings{"desktopIcons applied", "appHidden[com.apple.finder#507#Finder] applied",
                       "appHidden[com.apple.mail#504#Mail] applied",
                       "appHidden[com.apple.MobileSMS#506#Messages] applied",
                       "appHidden[com.apple.Notes#509#Notes — 📝 ideas] applied",
                       "appHidden[com.apple.Safari#503#Safari] applied",
                       "appHidden[com.tinyspeck.slackmacgap#505#Slack] applied", "dockAutohide applied",
                       "alertVolume applied", "doNotDisturb applied", "keepAwake applied"}));
    EXPECT_EQ(stage.value("app:com.apple.Safari#503"), "hidden");

    for (int i = 0; i < 5; ++i) {
        observe(sharing);
    }
    // The end also needs three quiet observations: after two, the show is still live.
    observe(quiet);
    observe(quiet);
    ASSERT_TRUE(show.isLive());
    stage.events.clear();
    observe(quiet);
    ASSERT_TRUE(show.isDark());
    EXPECT_EQ(stage.events, (Strings{"ended captureEnded", "change"}));
    ASSERT_EQ(show.sheets().size(), 1u);
    const RunSheet& sheet = show.sheets().front();
    EXPECT_EQ(sheet.reason, EndReason::captureEnded);
    // The show is live from t=2 to the third quiet observation at t=10, which is 8 seconds.
    EXPECT_EQ(sheet.duration(), 8.0);
    EXPECT_EQ(sheet.strike.size(), 11u);
    EXPECT_EQ(outcomes(sheet.strike).front(), "keepAwake restored");
    EXPECT_EQ(outcomes(sheet.strike).back(), "desktopIcons restored");
    EXPECT_EQ(sheet.problems(), 0);
    // Every change is undone: the Mac's state matches the earlier snapshot, and the director has
    // nothing left to put back.
    EXPECT_EQ(stage.mac->state(false), before);
    EXPECT_FALSE(stage.director->hasOutstanding());
    EXPECT_TRUE(show.kept().empty());
    EXPECT_EQ(show.source(), std::nullopt);
}

TEST(ShowTest, HandStartCountsDown) {
    fixtures::Stage stage(
        planOf(StagePlan{false, false, false, false, false, true, false, false, false, {}}));
    Show& show = *stage.show;
    const TimePoint start = stage.now();
    show.start("Started with ⌃⌥⌘S");
    // The countdown is three seconds, held as the end time of the standby phase.
    EXPECT_EQ(show.phase(), ShowPhase::standby(addSeconds(start, 3)));
    EXPECT_TRUE(show.manual());
    EXPECT_EQ(show.countdownRemaining(), 3);
    stage.advance(2.8);
    // With 0.2 s left the count still shows 1, so the remaining time is rounded up.
    EXPECT_EQ(show.countdownRemaining(), 1);
    stage.events.clear();
    // A tick during the countdown announces a change but does not go live.
    show.tick();
    EXPECT_EQ(stage.events, Strings{"change"});
    EXPECT_FALSE(show.isLive());
    stage.advance(0.2);
    // At exactly three seconds, the tick takes the show live.
    show.tick();
    ASSERT_TRUE(show.isLive());
    EXPECT_EQ(show.countdownRemaining(), std::nullopt);
    EXPECT_EQ(show.current()->how, "Started with ⌃⌥⌘S");
    EXPECT_EQ(show.current()->source, std::nullopt);
    EXPECT_EQ(stage.value("darkMode"), "on");
}

TEST(ShowTest, CountdownArgumentOverridesTheSetting) {
    fixtures::Stage stage;
    // Passing false skips the countdown, and an empty how becomes "Started".
    stage.show->start("", false);
    EXPECT_TRUE(stage.show->isLive());
    EXPECT_EQ(stage.show->current()->how, "Started");

    StageSettings noCountdown;
    noCountdown.countdown = false;
    fixtures::Stage other(noCountdown);
    // With the setting off, omitting the argument means no countdown; an explicit true still
    // forces one.
    other.show->start("Cued by another app");
    EXPECT_TRUE(other.show->isLive());
    fixtures::Stage forced(noCountdown);
    forced.show->start("Cued", true);
    EXPECT_TRUE(forced.show->phase().standbyUntil());
}

TEST(ShowTest, DuringACountdown) {
    {
        fixtures::Stage stage;
        stage.show->start("Started with ⌃⌥⌘S");
        // A second start during the countdown goes live at once and keeps the first start's how.
        stage.show->start("again");
        EXPECT_TRUE(stage.show->isLive());
        EXPECT_EQ(stage.show->current()->how, "Started with ⌃⌥⌘S");
    }
    {
        fixtures::Stage stage;
        stage.show->start("Started with ⌃⌥⌘S");
        // A share that starts during the countdown also cuts it short. The show stays manual and
        // takes the share as its source.
        stage.show->captureChanged(Change::started(zoomShare));
        EXPECT_TRUE(stage.show->isLive());
        EXPECT_TRUE(stage.show->manual());
        EXPECT_EQ(stage.show->source(), zoomShare);
        EXPECT_EQ(stage.show->current()->how, "Started with ⌃⌥⌘S");
    }
    {
        fixtures::Stage stage;
        stage.show->start("Started with ⌃⌥⌘S");
        stage.events.clear();
        // Stopping during the countdown files no sheet, writes nothing to the Mac and clears
        // manual.
        stage.show->stop(EndReason::stopped);
        EXPECT_TRUE(stage.show->isDark());
        EXPECT_FALSE(stage.show->manual());
        EXPECT_TRUE(stage.show->sheets().empty());
        EXPECT_EQ(stage.mac->writeCount(), 0);
        EXPECT_EQ(stage.events, Strings{"change"});
    }
}

TEST(ShowTest, AutomaticStartsFollowTheSetting) {
    StageSettings off;
    off.autoStart = false;
    fixtures::Stage stage(off);
    // With autoStart off, a share start changes nothing and raises no event.
    stage.show->captureChanged(Change::started(zoomShare));
    EXPECT_TRUE(stage.show->isDark());
    EXPECT_TRUE(stage.events.empty());
}

TEST(ShowTest, KeepSetHoldsQuickTimeOnlyForASystemRecording) {
    StageSettings settings;
    settings.keepVisible = {"com.apple.Notes"};
    fixtures::Stage stage(settings);
    stage.mac->front.reset();
    stage.show->selfBundleID = "app.example.self";
    // A system recording keeps QuickTime Player along with the settings' apps, the show's own
    // bundle, the capture app and the recording apps, but not Keynote. A Zoom share below does not
    // keep QuickTime.
    stage.show->captureChanged(Change::started(screenRecording));
    const Strings& kept = stage.show->kept();
    for (const char* id : {"app.example.self", "com.apple.Notes", "com.apple.QuickTimePlayerX",
                           "com.apple.screencaptureui", "com.obsproject.obs-studio"}) {
        EXPECT_NE(std::find(kept.begin(), kept.end(), id), kept.end()) << id;
    }
    EXPECT_EQ(std::find(kept.begin(), kept.end(), "com.apple.Keynote"), kept.end());
    EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()));
    // Kept apps end up shown and the rest hidden.
    EXPECT_EQ(stage.value("app:com.apple.Notes#509"), "shown");
    EXPECT_EQ(stage.value("app:com.apple.Keynote#501"), "hidden");

    fixtures::Stage zoom;
    zoom.show->captureChanged(Change::started(zoomShare));
    const Strings& zoomKept = zoom.show->kept();
    EXPECT_EQ(std::find(zoomKept.begin(), zoomKept.end(), "com.apple.QuickTimePlayerX"), zoomKept.end());
}

TEST(ShowTest, MissingResolutionIsRecordedInTheRunSheetOnly) {
    StagePlan plan{false, false, false, false, false,
                   false, false, false, false, ResolutionPreset{1024, 768}};
    fixtures::Stage stage(planOf(plan));
    // The display has no 1024 × 768 mode, so the cue is recorded as skipped with an empty target,
    // and nothing reaches the director's log.
    stage.show->start("", false);
    const auto& cues = stage.show->current()->cues;
    ASSERT_EQ(cues.size(), 1u);
    EXPECT_EQ(cues[0].key, EffectKey(EffectKind::displayMode, ""));
    EXPECT_EQ(cues[0].title, "Resolution · display ");
    EXPECT_EQ(cues[0].outcome, CueOutcome::skipped("this display has no 1024 × 768 mode"));
    EXPECT_EQ(cues[0].at, stage.now());
    EXPECT_TRUE(stage.director->log().empty());

    plan.resolution = ResolutionPreset{1920, 1080};
    fixtures::Stage fits(planOf(plan));
    fits.show->start("", false);
    // A mode that exists is applied to display 1.
    EXPECT_EQ(outcomes(fits.show->current()->cues), Strings{"displayMode[1] applied"});
}

TEST(ShowTest, TimeLimitAndExtend) {
    StageSettings settings =
        planOf(StagePlan{false, false, false, false, false, true, false, false, false, {}});
    settings.timeLimitMinutes = 1;
    fixtures::Stage stage(settings);
    Show& show = *stage.show;
    show.start("", false);
    // The limit is fixed when the show goes live: one minute gives 60 seconds.
    EXPECT_EQ(show.endsAt(), addSeconds(stage.now(), 60));
    EXPECT_EQ(show.remaining(), 60.0);
    stage.advance(59);
    show.tick();
    EXPECT_TRUE(show.isLive());
    stage.advance(1);
    // The tick at exactly the limit ends the show.
    show.tick();
    EXPECT_TRUE(show.isDark());
    EXPECT_EQ(show.sheets().front().reason, EndReason::timeLimit);

    show.start("", false);
    stage.advance(30);
    // extend adds minutes to the remaining time: 30 s plus 15 × 60.
    show.extend(15);
    EXPECT_EQ(show.remaining(), 30.0 + 15 * 60);
    show.clearLimit();
    EXPECT_EQ(show.remaining(), std::nullopt);
    // With no limit set, extend starts a new one from now.
    show.extend(15);
    EXPECT_EQ(show.remaining(), 15 * 60.0);
    show.stop(EndReason::stopped);

    stage.events.clear();
    // While dark or in a countdown, extend does nothing and raises no event; the one change comes
    // from start.
    show.extend(15);
    show.start("");
    show.extend(15);
    EXPECT_EQ(show.endsAt(), std::nullopt);
    EXPECT_EQ(stage.events, Strings{"change"});
}

// Minutes read from settings.json can be anything; the limit stays a defined, far-off time.
TEST(ShowTest, HugeMinutesDoNotOverflow) {
    StageSettings settings;
    settings.timeLimitMinutes = std::numeric_limits<std::int64_t>::max();
    fixtures::Stage stage(settings);
    stage.show->start("", false);
    // int64 max minutes must not overflow when turned into a time; the limit just lands far off,
    // and extending by the same amount stays defined.
    EXPECT_GT(*stage.show->remaining(), 1e9);
    stage.show->extend(std::numeric_limits<std::int64_t>::max());
    stage.advance(3600);
    stage.show->tick();
    EXPECT_TRUE(stage.show->isLive());

    settings.timeLimitMinutes = std::numeric_limits<std::int64_t>::min();
    fixtures::Stage negative(settings);
    negative.show->start("", false);
    // The most negative limit clamps to zero remaining, so the first tick ends the show.
    EXPECT_EQ(negative.show->remaining(), 0.0);
    negative.show->tick();
    EXPECT_TRUE(negative.show->isDark());
}

TEST(ShowTest, HandStartedShowOutlivesItsShare) {
    fixtures::Stage stage;
    Show& show = *stage.show;
    show.captureChanged(Change::started(zoomShare));
    // A hand start on a live automatic show makes it manual.
    show.start("Started from a Shortcut or link");
    EXPECT_TRUE(show.manual());
    // An end for some other source leaves the show's source alone.
    show.captureChanged(Change::ended(chromeShare));
    EXPECT_EQ(show.source(), zoomShare);
    stage.events.clear();
    show.captureChanged(Change::ended(zoomShare));
    // A manual show stays live when its share ends; only the source is cleared.
    EXPECT_TRUE(show.isLive());
    EXPECT_EQ(show.source(), std::nullopt);
    EXPECT_EQ(stage.events, Strings{"change"});
}

TEST(ShowTest, SwitchOfSourceWhileLiveChangesTheSourceOnly) {
    fixtures::Stage stage;
    Show& show = *stage.show;
    show.captureChanged(Change::started(zoomShare));
    const Strings kept = show.kept();
    const auto cues = show.current()->cues;
    show.captureChanged(Change::switched(zoomShare, chromeShare));
    EXPECT_EQ(show.source(), chromeShare);
    // The open sheet keeps the source it started with, while the show tracks the new one.
    EXPECT_EQ(show.current()->source, zoomShare);
    EXPECT_EQ(show.kept(), kept);
    EXPECT_EQ(show.current()->cues, cues);
    // An end of the new source ends the show, and the sheet still names the first source.
    show.captureChanged(Change::ended(chromeShare));
    EXPECT_TRUE(show.isDark());
    EXPECT_EQ(show.sheets().front().source, zoomShare);
}

TEST(ShowTest, StoppedByHandTheSameShareIsIgnoredUntilItEnds) {
    fixtures::Stage stage;
    Show& show = *stage.show;
    show.captureChanged(Change::started(zoomShare));
    // A hand stop remembers the share, so a start of that same share is ignored.
    show.stop(EndReason::stopped);
    EXPECT_EQ(show.dismissed(), zoomShare);
    EXPECT_EQ(show.sheets().front().reason, EndReason::stopped);

    show.captureChanged(Change::started(zoomShare));
    EXPECT_TRUE(show.isDark());
    // The same app with a different kind counts as a different source and starts a show.
    show.captureChanged(Change::started(CaptureSource{"us.zoom.xos", "Zoom", CaptureKind::call}));
    EXPECT_TRUE(show.isLive());
    // Stopping that show with quit leaves the earlier dismissal in place.
    show.stop(EndReason::quit);
    EXPECT_EQ(show.dismissed(), zoomShare);

    // The end of the dismissed share clears the dismissal, and its next start goes live again.
    show.captureChanged(Change::ended(zoomShare));
    EXPECT_EQ(show.dismissed(), std::nullopt);
    show.captureChanged(Change::started(zoomShare));
    EXPECT_TRUE(show.isLive());

    // Switching away from the dismissed source ends the dismissal too.
    show.stop(EndReason::stopped);
    show.captureChanged(Change::switched(zoomShare, chromeShare));
    EXPECT_EQ(show.dismissed(), std::nullopt);
    EXPECT_EQ(show.source(), chromeShare);
}

TEST(ShowTest, Wake) {
    {
        StageSettings settings;
        settings.timeLimitMinutes = 30;
        fixtures::Stage stage(settings);
        stage.show->start("", false);
        stage.advance(3 * 3600);
        // Waking three hours into a 30-minute limit ends the show with timeLimit.
        stage.show->wake(zoomShare);
        EXPECT_EQ(stage.show->sheets().front().reason, EndReason::timeLimit);
    }
    {
        fixtures::Stage stage;
        stage.show->captureChanged(Change::started(zoomShare));
        stage.advance(600);
        // Waking to the same share keeps the show live. Waking to no share ends a show that a
        // share started.
        stage.show->wake(zoomShare);
        EXPECT_TRUE(stage.show->isLive());
        stage.show->wake(std::nullopt);
        EXPECT_EQ(stage.show->sheets().front().reason, EndReason::captureEnded);
    }
    {
        fixtures::Stage stage;
        stage.show->start("", false);
        // On wake, a change the user made while the show was live is recorded as left alone, with
        // one change event.
        stage.mac->userSet(EffectKey(EffectKind::dockAutohide, ""), JournalValue::boolean(false));
        stage.advance(600);
        stage.events.clear();
        stage.show->wake(std::nullopt);
        EXPECT_TRUE(stage.show->isLive());
        EXPECT_EQ(stage.events, Strings{"change"});
        EXPECT_EQ(outcomes(stage.show->current()->cues).back(), "dockAutohide leftAlone");
        fixtures::Stage dark;
        // Waking a dark show does nothing.
        dark.show->wake(std::nullopt);
        EXPECT_TRUE(dark.events.empty());
    }
}

TEST(ShowTest, ReconcilesAtMostEveryFiveSecondsAfterGoingLive) {
    fixtures::Stage stage(
        planOf(StagePlan{false, false, false, false, false, true, false, false, false, {}}));
    Show& show = *stage.show;
    show.start("", false);
    stage.mac->userSet(EffectKey(EffectKind::darkMode, ""), JournalValue::boolean(false));
    for (int i = 0; i < 4; ++i) {
        stage.advance(1);
        show.tick();
    }
    // Reconciliation waits five seconds after going live, so four ticks add nothing.
    EXPECT_EQ(show.current()->cues.size(), 1u);
    stage.advance(1);
    show.tick();
    // At the fifth second the user's change is found and recorded as left alone, after the applied
    // cue.
    EXPECT_EQ(outcomes(show.current()->cues), (Strings{"darkMode applied", "darkMode leftAlone"}));
    show.stop(EndReason::stopped);
    // The put-back keeps the user's setting, so dark mode stays off.
    EXPECT_EQ(outcomes(show.sheets().front().strike), Strings{"darkMode leftAlone"});
    EXPECT_EQ(show.sheets().front().leftAlone(), 1);
    EXPECT_EQ(stage.value("darkMode"), "off");
}

TEST(ShowTest, ASwitchHeldBeforeTheShowKeepsItsChangeAfterIt) {
    fixtures::Stage stage(
        planOf(StagePlan{false, false, false, false, false, true, false, false, false, {}}));
    stage.board->turnOn(SwitchKind::darkMode);
    stage.show->start("", false);
    // When a switch is already on, the cue joins it instead of applying.
    EXPECT_EQ(outcomes(stage.show->current()->cues), Strings{"darkMode joined"});
    stage.show->stop(EndReason::stopped);
    // The put-back leaves the switch's change in place; the change ends only when the switch is
    // turned off.
    EXPECT_EQ(outcomes(stage.show->sheets().front().strike), Strings{"darkMode stillHeld"});
    EXPECT_EQ(stage.value("darkMode"), "on");
    EXPECT_TRUE(stage.board->isOn(SwitchKind::darkMode));
    stage.board->turnOff(SwitchKind::darkMode);
    EXPECT_EQ(stage.value("darkMode"), "off");
}

TEST(ShowTest, HistoryKeepsTheNewestThirty) {
    fixtures::Stage stage(
        planOf(StagePlan{false, false, false, false, false, false, false, false, false, {}}));
    Show& show = *stage.show;
    // After 31 shows, the oldest is dropped and the newest comes first.
    for (int i = 0; i < 31; ++i) {
        show.start("show " + std::to_string(i), false);
        show.stop(EndReason::stopped);
    }
    ASSERT_EQ(show.sheets().size(), 30u);
    EXPECT_EQ(show.sheets().front().how, "show 30");
    EXPECT_EQ(show.sheets().back().how, "show 1");

    std::vector<RunSheet> forty;
    for (int i = 0; i < 40; ++i) {
        forty.emplace_back(stage.now(), "seed " + std::to_string(i), std::nullopt);
    }
    Show seeded(stage.director, StageSettings(), forty, stage.clock);
    // The constructor does not trim a seeded history.
    EXPECT_EQ(seeded.sheets().size(), 40u);
    seeded.restoreSheets(forty);
    // restoreSheets keeps the first 30, so the list ends at seed 29.
    ASSERT_EQ(seeded.sheets().size(), 30u);
    EXPECT_EQ(seeded.sheets().back().how, "seed 29");
    seeded.clearSheets();
    EXPECT_TRUE(seeded.sheets().empty());
}

TEST(ShowTest, DisplaysChangedRetriesWaitingRestores) {
    StagePlan plan{false, false, false, false, false,
                   false, false, false, false, ResolutionPreset{1920, 1080}};
    fixtures::Stage stage(planOf(plan));
    Show& show = *stage.show;
    show.start("", false);
    // With no displays, the resolution restore cannot run and is deferred.
    stage.mac->displayList.clear();
    show.stop(EndReason::stopped);
    EXPECT_EQ(outcomes(show.sheets().front().strike), Strings{"displayMode[1] deferred"});

    stage.events.clear();
    // Still no display, so no strike record is added.
    show.displaysChanged();
    EXPECT_EQ(show.sheets().front().strike.size(), 1u);
    stage.mac->displayList = {1};
    show.displaysChanged();
    // The restore is added as a new strike record after the deferred one.
    EXPECT_EQ(outcomes(show.sheets().front().strike),
              (Strings{"displayMode[1] deferred", "displayMode[1] restored"}));
    EXPECT_EQ(stage.value("displayMode[1]"), "20");
    // There are two change events across the two calls.
    EXPECT_EQ(stage.events, (Strings{"change", "change"}));

    fixtures::Stage empty(planOf(plan));
    empty.show->start("", false);
    empty.mac->displayList.clear();
    empty.show->stop(EndReason::stopped);
    // Clearing the history does not drop the waiting restore; it still runs when the display comes
    // back.
    empty.show->clearSheets();
    empty.mac->displayList = {1};
    empty.events.clear();
    empty.show->displaysChanged();
    EXPECT_TRUE(empty.show->sheets().empty());
    EXPECT_FALSE(empty.director->hasOutstanding());
    EXPECT_EQ(empty.events, Strings{"change"});
}

TEST(ShowTest, RecoveryAtLaunchMakesARecoveredSheet) {
    fixtures::Stage crashed;
    const TimePoint firstChange = crashed.now();
    crashed.show->captureChanged(Change::started(zoomShare));
    crashed.advance(5);
    crashed.board->turnOn(SwitchKind::darkMode);
    // The process dies with the show live and a switch on, leaving their changes on the Mac.
    crashed.mac->processDied();
    crashed.advance(60);

    // The next launch: the same Mac and journal, a new Director and show.
    auto director = std::make_shared<Director>(crashed.mac, crashed.journal, crashed.clock);
    // The history already holds one sheet, and the recovered sheet goes in front of it.
    Show show(director, StageSettings(), {RunSheet(firstChange, "earlier", std::nullopt)}, crashed.clock);
    int changes = 0;
    show.onChange = [&] { ++changes; };
    const auto sheet = show.recoverAtLaunch();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->how, "Corvelane quit unexpectedly");
    EXPECT_EQ(sheet->reason, EndReason::recovered);
    // The recovered sheet spans from the first change made to the relaunch, with no cues and no
    // source.
    EXPECT_EQ(sheet->startedAt, firstChange);
    EXPECT_EQ(sheet->endedAt, crashed.now());
    EXPECT_EQ(sheet->source, std::nullopt);
    EXPECT_TRUE(sheet->cues.empty());
    // Everything is put back, including the switch's dark mode, since the switch died with the
    // process.
    EXPECT_EQ(outcomes(sheet->strike).front(), "darkMode restored");
    EXPECT_EQ(show.sheets().size(), 2u);
    EXPECT_EQ(show.sheets().front(), *sheet);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(crashed.value("app:com.apple.Safari#503"), "shown");
    EXPECT_EQ(crashed.value("dockAutohide"), "off");

    // A second recovery finds nothing to put back and adds no sheet.
    EXPECT_EQ(show.recoverAtLaunch(), std::nullopt);
    EXPECT_EQ(show.sheets().size(), 2u);

    // Only holds that died with the process: nothing to put back, no sheet.
    fixtures::Stage holds(
        planOf(StagePlan{false, false, false, false, false, false, false, false, true, {}}));
    holds.show->start("", false);
    auto fresh = std::make_shared<Director>(holds.mac, holds.journal, holds.clock);
    Show next(fresh, StageSettings(), {}, holds.clock);
    EXPECT_EQ(next.recoverAtLaunch(), std::nullopt);
    EXPECT_TRUE(next.sheets().empty());
}

} // namespace
} // namespace corvelane
