/*
 * Tests a stage store in demo mode. In this mode captures are fed in by hand through demoObserve,
 * and time moves only through demoAdvance or each observation. That lets a test step through
 * detection, countdowns, switch timers, banners and history saving one move at a time. Most tests
 * build their store with demoStore, which starts at demoMoment on the demo machine with no sample
 * history. Assertions read back the phase, the board of switches, the fake system's effect values
 * and the show's sheets, which hold the newest sheet at the front.
 */
#include "Corvelane/Launch/Harness.hpp"
#include "CorvelaneCore/Stage/RunSheetFile.hpp"
#include "StoreFixture.hpp"
#include "Support/EnvironmentOverride.hpp"

#include <filesystem>
#include <gtest/gtest.h>

namespace corvelane {
namespace {

using testkit::demoMac;
using testkit::demoMoment;
using testkit::deskOnly;
using testkit::expectPublishedState;

// The folder, when one is given, is where the store reads and writes runsheets.json, as the
// history tests rely on. The last argument false leaves out the sample history; the test that
// passes true finds three sheets.
std::shared_ptr<StageStore> demoStore(std::optional<std::filesystem::path> dir = std::nullopt) {
    return StageStore::demo(demoMoment(), std::move(dir), std::nullopt, demoMac(), false);
}

TEST(DemoStore, AShareGoesLiveAtTheThirdListAndEndsWhenItIsGone) {
    auto store = demoStore();
    store->demoObserve(DemoCapture::zoomSharing());
    store->demoObserve(DemoCapture::zoomSharing());
    // Two sightings are not enough: the store stays dark and names no source yet.
    EXPECT_TRUE(store->phase().isDark());
    EXPECT_FALSE(store->detecting());

    store->demoObserve(DemoCapture::zoomSharing());
    EXPECT_TRUE(store->phase().isLive());
    ASSERT_TRUE(store->detecting());
    EXPECT_EQ(store->detecting()->name, "Zoom");
    // Each observation moved the demo clock by one second, so three of them put the store's time
    // at demoMoment plus 3.
    EXPECT_EQ(store->now(), addSeconds(demoMoment(), 3));
    // Going live applied the plan's dock-autohide effect to the fake system.
    EXPECT_TRUE(store->fake()->values.count(EffectKey(EffectKind::dockAutohide)));
    expectPublishedState(*store);

    // Five desk-only observations end the show. Its sheet, with reason captureEnded, becomes both
    // the just-ended banner and the only history entry.
    for (int i = 0; i < 5; ++i) {
        store->demoObserve(deskOnly());
    }
    EXPECT_TRUE(store->phase().isDark());
    EXPECT_FALSE(store->detecting());
    ASSERT_TRUE(store->justEnded());
    EXPECT_EQ(store->justEnded()->reason, EndReason::captureEnded);
    EXPECT_EQ(store->justEnded()->how, "Zoom is sharing your screen");
    ASSERT_EQ(store->show().sheets().size(), 1u);
    EXPECT_EQ(store->show().sheets().front(), *store->justEnded());
    expectPublishedState(*store);
}

TEST(DemoStore, AHandStartCountsDownAndGoesLive) {
    auto store = demoStore();
    // A just-ended banner from an earlier show is dropped as soon as a new show starts.
    store->setJustEnded(RunSheet(demoMoment(), "Earlier", std::nullopt));
    // Passing true asks for a countdown, which begins at 3 with the phase on standby.
    store->startShow("Started from the menu", true);
    EXPECT_FALSE(store->justEnded());
    EXPECT_TRUE(store->phase().standbyUntil());
    EXPECT_EQ(store->countdown(), 3);

    // One second in one step brings the countdown to 2. Two more seconds finish it, so the show
    // goes live and the countdown is cleared.
    store->demoAdvance(1, 1);
    EXPECT_EQ(store->countdown(), 2);
    store->demoAdvance(2, 1);
    EXPECT_TRUE(store->phase().isLive());
    EXPECT_FALSE(store->countdown());
    ASSERT_TRUE(store->show().current());
    EXPECT_EQ(store->show().current()->how, "Started from the menu");

    store->stopShow();
    EXPECT_TRUE(store->phase().isDark());
    EXPECT_EQ(store->show().sheets().front().reason, EndReason::stopped);
}

TEST(DemoStore, ASwitchGoesOffByItselfWhenItsTimeRunsOut) {
    auto store = demoStore();
    store->setSwitch(SwitchKind::keepAwake, true); // the demo settings give it 120 minutes
    EXPECT_TRUE(store->board().isOn(SwitchKind::keepAwake));
    EXPECT_EQ(store->fake()->values.at(EffectKey(EffectKind::keepAwake)), JournalValue::boolean(true));

    // 119 minutes in one-minute steps leaves the switch on. The next minute reaches the 120 and
    // turns it off, writing false to the keepAwake effect.
    store->demoAdvance(119 * 60, 60);
    EXPECT_TRUE(store->board().isOn(SwitchKind::keepAwake));
    store->demoAdvance(60, 60);
    EXPECT_FALSE(store->board().isOn(SwitchKind::keepAwake));
    EXPECT_EQ(store->fake()->values.at(EffectKey(EffectKind::keepAwake)), JournalValue::boolean(false));
}

TEST(DemoStore, TogglingASwitchTurnsItOffAndAnActionRunsEveryTime) {
    auto store = demoStore();
    // Toggling turns the switch on, setting it on again keeps it on, and the next toggle turns it
    // off.
    store->toggleSwitch(SwitchKind::hideDock);
    EXPECT_TRUE(store->board().isOn(SwitchKind::hideDock));
    store->setSwitch(SwitchKind::hideDock, true);
    EXPECT_TRUE(store->board().isOn(SwitchKind::hideDock));
    store->toggleSwitch(SwitchKind::hideDock);
    EXPECT_FALSE(store->board().isOn(SwitchKind::hideDock));

    // Screen saver is an action switch: both the toggle and the set run it, so the fake counts two
    // starts.
    store->toggleSwitch(SwitchKind::screenSaver);
    store->setSwitch(SwitchKind::screenSaver, true);
    EXPECT_EQ(store->fake()->screenSaverStarts(), 2);
}

TEST(DemoStore, ClearingTheSheetsDropsBothBanners) {
    // Passing true gives the store the sample history of three sheets.
    auto store = StageStore::demo(demoMoment(), std::nullopt, std::nullopt, demoMac(), true);
    ASSERT_EQ(store->show().sheets().size(), 3u);
    store->setRecovered(store->show().sheets()[1]);
    store->setJustEnded(store->show().sheets()[0]);

    // Clearing empties the history and also drops both banners, though they hold copies of sheets
    // rather than the sheets themselves.
    store->clearSheets();
    EXPECT_TRUE(store->show().sheets().empty());
    EXPECT_FALSE(store->recovered());
    EXPECT_FALSE(store->justEnded());
}

TEST(DemoStore, TheCurtainDownBannerLastsTenMinutesAfterTheShowEnded) {
    auto store = demoStore();
    store->startShow("Started from the menu", false);
    store->stopShow();
    ASSERT_TRUE(store->justEnded());
    store->setRoute(PopoverRoute::switches);

    // At exactly 600 s the banner is still shown. Opening the popover sends the route back to
    // home.
    store->demoAdvance(600, 600);
    store->popoverWillOpen();
    EXPECT_EQ(store->route(), PopoverRoute::home);
    EXPECT_TRUE(store->justEnded());

    // A thousandth of a second more passes the ten minutes, and the next open drops the banner.
    store->demoAdvance(0.001, 0.001);
    store->popoverWillOpen();
    EXPECT_FALSE(store->justEnded());

    // A sheet with no end time is measured from now, so it stays.
    store->setJustEnded(RunSheet(demoMoment(), "Unfinished", std::nullopt));
    store->demoAdvance(3600, 3600);
    store->popoverWillOpen();
    EXPECT_TRUE(store->justEnded());
}

TEST(DemoStore, AdvancingTimeStepsUntilTheSecondsHavePassed) {
    struct Case {
        double seconds;
        double step;
        double moved;
        bool republished;
    };
    // Each case gives the seconds asked for, the step size, the seconds the clock should move, and
    // whether a change is announced. For {10, 4}, steps of 4 reach 4, 8 and 12, stopping at the
    // first step that reaches 10, so 12 s pass. Zero or negative seconds move nothing but still
    // announce.
    const Case cases[] = {
        {600, 1, 600, true},
        {0, 1, 0, true},
        {10, 4, 12, true},
        {-5, 1, 0, true},
        // A step that moves no time would never get there: nothing happens.
        {10, 0, 0, false},
        {10, -1, 0, false},
    };
    for (const Case& c : cases) {
        auto store = demoStore();
        int announcements = 0;
        // The subscription counts willChange announcements for as long as it is held, here one
        // loop pass.
        auto subscription = store->willChange().subscribe([&] { ++announcements; });
        store->demoAdvance(c.seconds, c.step);
        EXPECT_EQ(store->demoClock()->now, addSeconds(demoMoment(), c.moved))
            << c.seconds << " by " << c.step;
        EXPECT_EQ(store->now(), store->demoClock()->now) << c.seconds << " by " << c.step;
        EXPECT_EQ(announcements > 0, c.republished) << c.seconds << " by " << c.step;
    }
}

// Stops the show and gives the history found on disk once the end was announced; the file is
// then taken away, so that any later save shows as a file again.
std::vector<RunSheet> savedByTheEnd(StageStore& store, const std::filesystem::path& file) {
    // Only the first announcement that shows a just-ended sheet reads the file. Removing the file
    // means a later save would show up as the file existing again.
    std::vector<RunSheet> saved;
    bool taken = false;
    auto subscription = store.willChange().subscribe([&] {
        if (store.justEnded() && !taken) {
            taken = true;
            saved = RunSheetFile::load(file);
            std::filesystem::remove(file);
        }
    });
    store.stopShow();
    return saved;
}

TEST(DemoStore, TheEndOfAShowSavesTheHistoryOnce) {
    testkit::TempDir dir;
    const auto file = dir / "runsheets.json";
    auto store = demoStore(dir.path());
    store->startShow("Started from the menu", false);
    // Starting a show writes no history; only its end does.
    ASSERT_FALSE(std::filesystem::exists(file));

    const std::vector<RunSheet> saved = savedByTheEnd(*store, file);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved.front().how, "Started from the menu");
    // No file after the end shows the history was not written a second time after the end was
    // announced.
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(DemoStore, AFullHistoryIsSavedByTheEndOfAShowAlone) {
    testkit::TempDir dir;
    const auto file = dir / "runsheets.json";
    std::vector<RunSheet> full;
    // Thirty stopped sheets, one hour apart, with full[0] the newest and full[29] the oldest.
    for (int i = 0; i < 30; ++i) {
        full.push_back(RunSheet::demo(subtractSeconds(demoMoment(), 3600.0 * (i + 1)), 10, "Earlier",
                                      std::nullopt, EndReason::stopped, 0));
    }
    RunSheetFile::save(full, file);
    auto store = demoStore(dir.path());
    ASSERT_EQ(store->show().sheets().size(), 30u);
    store->startShow("The thirty-first", false);

    const std::vector<RunSheet> saved = savedByTheEnd(*store, file);
    // The history keeps 30 sheets. The new one goes in front and the oldest is dropped, so the
    // last one kept is full[28].
    ASSERT_EQ(saved.size(), 30u);
    EXPECT_EQ(saved.front().how, "The thirty-first");
    EXPECT_EQ(saved.back(), full[28]);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(DemoStore, TheSharedStoreOfATestRunIsADemoWithTheSampleHistory) {
    // A test run as ctest marks one, also when this program is started by hand.
    const testkit::EnvironmentOverride testRun(Harness::Environment{{"CORVELANE_FLOWTEST", "ctest"}});
    // Clearing the shared store makes shared() build a fresh one under this environment. It is
    // cleared again at the end so later tests do not get this one.
    StageStore::setSharedForTesting(nullptr);
    const auto store = StageStore::shared();
    EXPECT_EQ(store, StageStore::shared());
    EXPECT_EQ(store->mode(), StageStore::Mode::demo);
    EXPECT_FALSE(store->settingsURL());
    EXPECT_FALSE(store->sheetsURL());
    EXPECT_EQ(store->settings(), StageStore::demoSettings());
    // Availability holds one entry per effect kind.
    EXPECT_EQ(store->availability().size(), allEffectKinds.size());
    ASSERT_TRUE(store->fake());
    EXPECT_EQ(store->fake()->apps, FakeStageSystem::demoApps());

    const auto& sheets = store->show().sheets();
    ASSERT_EQ(sheets.size(), 3u);
    const TimePoint t = Harness::demoNow();
    EXPECT_EQ(sheets[0].how, "Zoom is sharing your screen");
    // The sample sheets start 3, 26 and 50 hours before demoNow (10 800, 93 600 and 180 000
    // seconds).
    EXPECT_EQ(sheets[0].startedAt, subtractSeconds(t, 10'800));
    EXPECT_EQ(sheets[0].duration(), 47 * 60.0);
    EXPECT_EQ(sheets[0].source, (CaptureSource{"us.zoom.xos", "Zoom", CaptureKind::callShare}));
    EXPECT_EQ(sheets[0].leftAlone(), 1);
    EXPECT_EQ(sheets[1].how, "Started with ⌃⌥⌘S");
    EXPECT_EQ(sheets[1].startedAt, subtractSeconds(t, 93'600));
    EXPECT_EQ(sheets[1].reason, EndReason::timeLimit);
    EXPECT_FALSE(sheets[1].source);
    EXPECT_EQ(sheets[2].how, "Tallowin is recording");
    EXPECT_EQ(sheets[2].startedAt, subtractSeconds(t, 180'000));
    EXPECT_EQ(sheets[2].source, (CaptureSource{"app.ostrel.tallowin", "Tallowin", CaptureKind::recorder}));
    StageStore::setSharedForTesting(nullptr);
}

TEST(DemoStore, ShutdownStopsTheShowAndTurnsEverySwitchOff) {
    auto store = demoStore();
    store->setSwitch(SwitchKind::darkMode, true);
    store->startShow("Started from the menu", false);
    // Shutdown ends the show with reason quit, turns every switch off and leaves the director with
    // nothing outstanding.
    store->shutdown();
    EXPECT_TRUE(store->phase().isDark());
    EXPECT_EQ(store->show().sheets().front().reason, EndReason::quit);
    EXPECT_EQ(store->board().onCount(), 0);
    EXPECT_FALSE(store->director().hasOutstanding());

    // A second shutdown finds no show and adds no sheet.
    store->shutdown();
    EXPECT_EQ(store->show().sheets().size(), 1u);
}

TEST(DemoStore, AfterWakeWithNoShareAnAutomaticShowEnds) {
    auto store = demoStore();
    for (int i = 0; i < 3; ++i) {
        store->demoObserve(DemoCapture::zoomSharing());
    }
    ASSERT_TRUE(store->phase().isLive());
    // Waking with no share seen ends the automatic show at once, rather than after the run of
    // desk-only observations the first test needed.
    store->didWake();
    EXPECT_TRUE(store->phase().isDark());
    EXPECT_FALSE(store->detecting());
    EXPECT_EQ(store->show().sheets().front().reason, EndReason::captureEnded);
}

} // namespace
} // namespace corvelane
