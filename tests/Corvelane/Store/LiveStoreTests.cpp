/*
 * Tests the live store's life cycle over the rig's folder and main loop. It covers recovery at
 * startLive from a journal left by a copy that died, restores that wait while the folder cannot be
 * written, and which ticks read the window list. It also covers the overlay and dropdown calls,
 * shutdown, a second copy over the same folder, and the choice of animation. runOneSecond moves
 * the rig's loop as well as the clock, so the store's own scheduled tick runs, unlike tests that
 * call tick directly. testkit::Immutable makes the folder unwritable, and tests skip when it
 * cannot be held.
 */
#include "Corvelane/DesignKit/Motion.hpp"
#include "CorvelaneCore/Stage/RunSheetFile.hpp"
#include "StoreFixture.hpp"
#include "Support/Immutable.hpp"

#include <filesystem>
#include <gtest/gtest.h>

namespace corvelane {
namespace {

using testkit::LiveRig;
using Calls = std::vector<std::string>;

// One second of the main loop.
void runOneSecond(LiveRig& rig) {
    // The clock moves first, so the tick run by the loop reads the new time.
    rig.clock->advance(1);
    rig.loop->advance(1.0);
}

TEST(LiveStore, StartingLivePublishesAndSavesARecoveryBeforeHotkeysAndTheFirstTick) {
    LiveRig rig;
    {
        auto crashed = rig.make();
        crashed->startLive();
        crashed->setSwitch(SwitchKind::hideDock, true);
        ASSERT_TRUE(std::filesystem::exists(rig.file("journal.json")));
        // The store is dropped without shutdown, leaving the journal with the dock hidden, as a
        // crash would.
        rig.mac->processDied(); // and no shutdown
    }
    rig.services->calls.clear();

    auto store = rig.make();
    EXPECT_EQ(store->show().selfBundleID, "app.ostrel.corvelane");
    EXPECT_TRUE(store->availability().empty());
    bool recoveredBeforeHotkeys = false;
    bool savedBeforeHotkeys = false;
    // When hotkeys are registered, the recovery must already be published and saved as a sheet
    // with reason recovered.
    rig.services->onCall = [&](const std::string& call) {
        if (call.rfind("registerHotkeys", 0) == 0) {
            recoveredBeforeHotkeys = store->recovered().has_value();
            const auto sheets = RunSheetFile::load(rig.file("runsheets.json"));
            savedBeforeHotkeys = sheets.size() == 1 && sheets.front().reason == EndReason::recovered;
        }
    };
    store->startLive();
    // The order of startup calls: front tracker, scenery callbacks, status item, divider, hotkeys,
    // then observation.
    EXPECT_EQ(rig.services->actions(),
              (Calls{"startFrontTracker", "setSceneryCallbacks", "installStatusItem",
                     "setDividerInstalled(false)", "registerHotkeys(1)", "observe"}));
    EXPECT_TRUE(recoveredBeforeHotkeys);
    EXPECT_FALSE(store->recoveryWaited());
    EXPECT_TRUE(savedBeforeHotkeys);
    // The recovery put the dock's autohide back to false.
    EXPECT_EQ(rig.mac->values.at(EffectKey(EffectKind::dockAutohide)), JournalValue::boolean(false));
    EXPECT_EQ(store->availability().size(), allEffectKinds.size());
    // No window list is read until the loop runs its first second.
    EXPECT_EQ(rig.services->count("windowSnapshot"), 0);

    runOneSecond(rig);
    EXPECT_EQ(rig.services->count("windowSnapshot"), 1);
    EXPECT_EQ(store->now(), rig.clock->now);

    const auto calls = rig.services->calls.size();
    // A second startLive makes no service calls.
    store->startLive();
    EXPECT_EQ(rig.services->calls.size(), calls);
}

// Why the journal cannot be written while the rig's folder is immutable.
std::string lockedOut(const LiveRig& rig) {
    // The message names the rig's folder path, so tests compare against this exact text.
    return "Corvelane can't write its journal in " + rig.folder.path().string() +
           " (Operation not permitted), so it leaves the Mac as it is and puts it back once it can.";
}

// A folder the journal cannot be rewritten in holds back every restore, the recovery at launch as
// much as a switch turned off; the reason is published and told once on standard error, and each
// tick tries again until the folder can be written.
TEST(LiveStore, RestoresWaitForAJournalItCanWriteAndATickMakesThem) {
    const EffectKey dock(EffectKind::dockAutohide);
    const auto on = JournalValue::boolean(true);
    const auto off = JournalValue::boolean(false);
    LiveRig rig;
    {
        auto crashed = rig.make();
        crashed->startLive();
        crashed->setSwitch(SwitchKind::hideDock, true);
        rig.mac->processDied();
    }
    auto locked = std::make_unique<testkit::Immutable>(rig.folder.path());
    // Some systems cannot make the folder immutable, and the test skips there.
    if (!locked->held()) {
        GTEST_SKIP() << locked->error;
    }
    const auto problem = lockedOut(rig);
    auto store = rig.make();
    ::testing::internal::CaptureStderr();
    store->startLive();
    runOneSecond(rig);
    // startLive and the following tick both try, yet the message is written to standard error only
    // once.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), problem + "\n");
    EXPECT_EQ(store->journalProblem(), problem);
    EXPECT_FALSE(store->recovered());
    // The dock stays hidden while the journal cannot be rewritten.
    EXPECT_EQ(rig.mac->values.at(dock), on);

    locked.reset();
    // Once the folder is writable, the next tick makes the restore. The recovery is published as
    // waited for, the journal is removed and one sheet is saved.
    runOneSecond(rig);
    EXPECT_EQ(rig.mac->values.at(dock), off);
    EXPECT_TRUE(store->recovered());
    EXPECT_TRUE(store->recoveryWaited());
    EXPECT_FALSE(store->journalProblem());
    EXPECT_FALSE(std::filesystem::exists(rig.file("journal.json")));
    EXPECT_EQ(RunSheetFile::load(rig.file("runsheets.json")).size(), 1u);

    store->setSwitch(SwitchKind::hideDock, true);
    locked = std::make_unique<testkit::Immutable>(rig.folder.path());
    // Turning the switch off while the folder is locked does not restore the dock yet; it waits,
    // as the recovery did.
    store->setSwitch(SwitchKind::hideDock, false);
    runOneSecond(rig);
    EXPECT_EQ(rig.mac->values.at(dock), on);
    EXPECT_EQ(store->journalProblem(), problem);
    locked.reset();
    runOneSecond(rig);
    EXPECT_EQ(rig.mac->values.at(dock), off);
    EXPECT_FALSE(store->journalProblem());
    EXPECT_FALSE(std::filesystem::exists(rig.file("journal.json")));
}

// A show started while the folder cannot be written changes nothing, each cue saying so; why is
// published and told once on standard error, and goes once the folder can be written.
TEST(LiveStore, AShowTheJournalCannotRecordSaysWhyOnceUntilItCan) {
    LiveRig rig;
    auto store = rig.make();
    store->startLive();
    testkit::Immutable locked(rig.folder.path());
    if (!locked.held()) {
        GTEST_SKIP() << locked.error;
    }
    // A copy of the machine's values, to show that nothing changed while the folder was locked.
    const auto before = rig.mac->values;
    ::testing::internal::CaptureStderr();
    store->startShow("Started from the menu", false);
    runOneSecond(rig);
    store->setSwitch(SwitchKind::hideDock, true);
    runOneSecond(rig);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), lockedOut(rig) + "\n");
    EXPECT_EQ(store->journalProblem(), lockedOut(rig));
    EXPECT_EQ(rig.mac->values, before);
    ASSERT_TRUE(store->show().current());
    const auto& cues = store->show().current()->cues;
    ASSERT_FALSE(cues.empty());
    for (const auto& cue : cues) {
        // Every cue of the show records the same failure, naming the journal.
        EXPECT_EQ(cue.outcome,
                  CueOutcome::failed("Corvelane couldn't write its journal, so this wasn't changed."))
            << cue.key.description();
    }

    // After the lock is lifted, one tick clears the problem and switches work again.
    locked.lift();
    runOneSecond(rig);
    EXPECT_FALSE(store->journalProblem());
    store->setSwitch(SwitchKind::hideDock, false);
    store->setSwitch(SwitchKind::hideDock, true);
    EXPECT_EQ(rig.mac->values.at(EffectKey(EffectKind::dockAutohide)), JournalValue::boolean(true));
}

TEST(LiveStore, ALaunchWithNothingToRecoverPublishesAndSavesNothing) {
    LiveRig rig;
    auto store = rig.make();
    store->startLive();
    EXPECT_FALSE(store->recovered());
    // With no journal to recover from, no history file is written at launch.
    EXPECT_FALSE(std::filesystem::exists(rig.file("runsheets.json")));
}

TEST(LiveStore, TheWindowListIsReadOnlyWhileAStartCouldFollow) {
    struct Case {
        const char* name;
        bool autoStart;
        std::optional<bool> start; // absent: dark; true: counting down; false: live
        bool snapshot;
    };
    // The window list is read on a tick when automatic start is on, or when a show is counting
    // down or live. Only a dark store with automatic start off skips it.
    const Case cases[] = {
        {"automatic start, dark", true, std::nullopt, true},
        {"no automatic start, dark", false, std::nullopt, false},
        {"no automatic start, counting down", false, true, true},
        {"no automatic start, live", false, false, true},
    };
    for (const Case& c : cases) {
        LiveRig rig;
        auto store = rig.make();
        store->editSettings([&](StageSettings& settings) { settings.autoStart = c.autoStart; });
        if (c.start) {
            store->startShow("By hand", *c.start);
        }
        rig.services->calls.clear();
        store->tick();
        EXPECT_EQ(rig.services->count("windowSnapshot"), c.snapshot ? 1 : 0) << c.name;
    }
}

TEST(LiveStore, WithoutAutomaticStartAShareOnScreenIsNotTracked) {
    LiveRig rig;
    rig.services->snapshot = DemoCapture::zoomSharing();
    auto store = rig.make();
    store->editSettings([](StageSettings& settings) { settings.autoStart = false; });
    // Four seconds of loop ticks plus direct ticks pass with the share on screen, and nothing is
    // tracked.
    for (int i = 0; i < 4; ++i) {
        runOneSecond(rig);
        store->tick();
    }
    EXPECT_TRUE(store->phase().isDark());
    EXPECT_FALSE(store->detecting());

    store->editSettings([](StageSettings& settings) { settings.autoStart = true; });
    // After automatic start is turned on, three more ticks are needed: the earlier sightings did
    // not count toward the start delay.
    for (int i = 0; i < 3; ++i) {
        rig.clock->advance(1);
        store->tick();
    }
    EXPECT_TRUE(store->phase().isLive());
    ASSERT_TRUE(store->detecting());
    EXPECT_EQ(store->detecting()->name, "Zoom");
}

TEST(LiveStore, TheCountdownOverlayFollowsEverySync) {
    LiveRig rig;
    auto store = rig.make();
    store->startShow("Started from the menu", true);
    // A start from the menu closes the dropdown and ends with a status-item update.
    EXPECT_EQ(rig.services->count("closeDropdown"), 1);
    EXPECT_EQ(rig.services->calls.back(), "updateStatusItem");
    EXPECT_EQ(rig.services->count("showCountdown(3)"), 2); // the show's change, then the action's own sync

    rig.services->calls.clear();
    rig.clock->advance(1);
    store->tick();
    // Each tick during the countdown shows the new number twice, once for the show's change and
    // once for the sync.
    EXPECT_EQ(rig.services->count("showCountdown(2)"), 2);

    rig.services->calls.clear();
    // Two seconds in one tick pass the last count, so 1 is never shown and the overlay is hidden
    // twice.
    rig.clock->advance(2);
    store->tick();
    EXPECT_TRUE(store->phase().isLive());
    EXPECT_EQ(rig.services->count("hideCountdown"), 2);
    EXPECT_EQ(rig.services->count("showCountdown(1)"), 0);
}

TEST(LiveStore, AnActionSwitchClosesTheDropdown) {
    LiveRig rig;
    auto store = rig.make();
    store->setSwitch(SwitchKind::darkMode, true);
    // Dark mode is not an action switch and leaves the dropdown open. The screen-saver action
    // closes it and starts once.
    EXPECT_EQ(rig.services->count("closeDropdown"), 0);
    store->setSwitch(SwitchKind::screenSaver, true);
    EXPECT_EQ(rig.services->count("closeDropdown"), 1);
    EXPECT_EQ(rig.mac->screenSaverStarts(), 1);
}

TEST(LiveStore, OpeningSettingsSelectsTheTabGivenThenClosesTheDropdownAndShowsTheWindow) {
    LiveRig rig;
    auto store = rig.make();
    store->openSettings(SettingsTab::cues);
    EXPECT_EQ(store->settingsTab(), SettingsTab::cues);
    EXPECT_EQ(rig.services->actions(), (Calls{"closeDropdown", "showSettingsWindow"}));

    store->openSettings(std::nullopt);
    // With no tab given, the previously selected tab is kept while the window is shown again.
    EXPECT_EQ(store->settingsTab(), SettingsTab::cues);
    EXPECT_EQ(rig.services->count("showSettingsWindow"), 2);

    store->quit();
    EXPECT_EQ(rig.services->actions().back(), "terminate");
    EXPECT_EQ(rig.services->count("terminate"), 1);
    EXPECT_TRUE(store->phase().isDark()); // quitting is the app's: the store only asks
}

TEST(LiveStore, ShutdownStopsEverythingAndTheMainLoop) {
    LiveRig rig;
    auto store = rig.make();
    store->startLive();
    store->setSwitch(SwitchKind::hideDock, true);
    store->startShow("Started from the menu", false);

    rig.services->calls.clear();
    store->shutdown();
    EXPECT_TRUE(store->phase().isDark());
    EXPECT_EQ(store->board().onCount(), 0);
    // Shutdown ends the show with reason quit, turns every switch off, hides the countdown last
    // and removes the journal.
    EXPECT_EQ(rig.services->calls.back(), "hideCountdown");
    const auto saved = RunSheetFile::load(rig.file("runsheets.json"));
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved.front().reason, EndReason::quit);
    EXPECT_FALSE(std::filesystem::exists(rig.file("journal.json")));

    rig.services->calls.clear();
    // After shutdown the main loop no longer ticks, so a second of it makes no calls.
    runOneSecond(rig);
    EXPECT_TRUE(rig.services->calls.empty());

    // Quit and then a signal: the second run finds nothing to stop and saves the same history.
    std::filesystem::remove(rig.file("runsheets.json"));
    store->shutdown();
    EXPECT_EQ(RunSheetFile::load(rig.file("runsheets.json")), saved);
}

TEST(LiveStore, ACopyThatNeverWentLiveLeavesTheRunningCopysWorkAlone) {
    LiveRig rig;
    auto running = rig.make();
    running->startLive();
    running->setSwitch(SwitchKind::hideDock, true);
    running->startShow("First", false);
    running->stopShow();

    // A second copy starts over the same folder and quits at once; meanwhile the first goes on.
    auto duplicate = rig.make();
    // The duplicate never called startLive, and the running copy ends its second show before the
    // duplicate shuts down.
    running->startShow("Second", false);
    running->stopShow();
    duplicate->shutdown();

    // The duplicate's shutdown leaves both of the running copy's sheets, its hidden dock and its
    // journal in place.
    EXPECT_EQ(RunSheetFile::load(rig.file("runsheets.json")).size(), 2u);
    EXPECT_TRUE(running->board().isOn(SwitchKind::hideDock));
    EXPECT_EQ(rig.mac->values.at(EffectKey(EffectKind::dockAutohide)), JournalValue::boolean(true));
    EXPECT_TRUE(std::filesystem::exists(rig.file("journal.json")));
}

// Time left is shown from the moment of the change, not from the last tick's: after a wait the
// loop has not ticked through yet (a busy machine, a start), an extend shows a quarter hour, not
// more, which would read as one extend too many.
TEST(LiveStore, AChangeToTheShowIsShownAgainstTheClockNotTheLastTick) {
    LiveRig rig;
    auto store = rig.make();
    store->startLive();
    store->startShow("Started from the menu", false);
    ASSERT_TRUE(store->phase().isLive());
    // Five seconds pass on the clock with no tick before the cue.
    rig.clock->advance(5);
    store->cue("extend", "Started from a Shortcut or link");
    EXPECT_EQ(store->show().remaining(store->now()), 15 * 60);
}

TEST(LiveStore, StartAndStopRunInsideTheCurtainOrItsFadeAsTheSystemAsksNow) {
    LiveRig rig;
    auto store = rig.make();
    std::vector<platform::ui::Animation> used;
    // The hook records which animation each change asks for, then applies the change at once.
    store->animate = [&](const platform::ui::Animation& animation, const std::function<void()>& change) {
        used.push_back(animation);
        change();
    };
    store->startShow("Started from the menu", false);
    // The reduce setting is read at each change, so setting it between start and stop turns only
    // the stop into a fade.
    rig.services->reduce = true;
    store->stopShow();
    EXPECT_EQ(used, (std::vector<platform::ui::Animation>{Motion::curtain, Motion::fade}));
    EXPECT_TRUE(store->phase().isDark());
}

} // namespace
} // namespace corvelane
