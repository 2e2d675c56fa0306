/*
 * Tests a store in live mode built through LiveRig. The rig's recording services log each call to
 * the machine as a string, its spy counts availability queries, and its clock moves only when a
 * test advances it. Tests clear the logs after rig.make so that only calls caused by the step
 * under test are compared. Settings edits are checked for the service calls that follow, the
 * status-item update, the availability refresh and the saved settings.json. Wake tests build a
 * live show on a Zoom share, change the snapshot before didWake and the ticks after it, and check
 * that the show ends three ticks after the share is gone.
 */
#include "CorvelaneCore/Stage/SettingsFile.hpp"
#include "StoreFixture.hpp"

#include <gtest/gtest.h>

namespace corvelane {
namespace {

using testkit::LiveRig;
using Calls = std::vector<std::string>;

// The calls after a change, with the hotkey ids left out.
Calls followUps(const testkit::RecordingLiveServices& services) {
    Calls calls = services.actions();
    for (auto& call : calls) {
        // rfind at position 0 is a prefix test. Only calls starting with registerHotkeys are cut
        // down, so the cases need not spell out the ids in the argument list.
        if (call.rfind("registerHotkeys", 0) == 0) {
            call = "registerHotkeys";
        }
    }
    return calls;
}

TEST(LiveSettings, EachChangeIsAppliedToTheMacAsItNeeds) {
    struct Case {
        const char* name;
        std::function<void(StageSettings&)> edit;
        bool backdropUp;
        Calls calls;
        bool refreshesAvailability;
    };
    // Changes to a hotkey or a pin re-register hotkeys. Turning the divider on installs it and
    // refreshes availability. A backdrop change asks whether the backdrop is up and redraws it
    // only when it is. Renaming a shortcut refreshes availability with no call. The remaining
    // settings need no call at all.
    const Case cases[] = {
        {"show hotkey",
         [](auto& s) {
             s.stageHotkey = Hotkey{1, Hotkey::cmd | Hotkey::option, "S"};
         },
         false,
         {"registerHotkeys"},
         false},
        {"show hotkey cleared", [](auto& s) { s.stageHotkey.reset(); }, false, {"registerHotkeys"}, false},
        {"a switch pinned",
         [](auto& s) {
             auto prefs = s.prefs(SwitchKind::spotlight);
             prefs.pinned = !prefs.pinned;
             s.setPrefs(SwitchKind::spotlight, prefs);
         },
         false,
         {"registerHotkeys"},
         false},
        {"divider on", [](auto& s) { s.menuBarDivider = true; }, false, {"setDividerInstalled(true)"}, true},
        {"backdrop while down", [](auto& s) { s.backdropStyle.angle = 90; }, false, {"backdropIsUp"}, false},
        {"backdrop while up",
         [](auto& s) { s.backdropStyle.colors = {0x112233}; },
         true,
         {"backdropIsUp", "hideBackdrop", "showBackdrop"},
         false},
        {"login item", [](auto& s) { s.launchAtLogin = true; }, false, {"setLoginItem(true)"}, false},
        {"shortcut off renamed", [](auto& s) { s.focusOffShortcut = "Quiet Off"; }, false, {}, true},
        {"both shortcuts renamed",
         [](auto& s) {
             s.focusOnShortcut = "On";
             s.focusOffShortcut = "Off";
         },
         false,
         {},
         true},
        {"timer in the menu bar", [](auto& s) { s.showTimerInMenuBar = false; }, false, {}, false},
        {"plan, countdown, limit and detection",
         [](auto& s) {
             s.plan.darkMode = true;
             s.countdown = false;
             s.timeLimitMinutes = 20;
             s.detection.treatCallsAsSharing = true;
             s.keepVisible.push_back("com.apple.Notes");
         },
         false,
         {},
         false},
    };
    for (const Case& c : cases) {
        LiveRig rig;
        // Set before make, so the store built for this case sees a backdrop already up.
        rig.services->backdropUp = c.backdropUp;
        auto store = rig.make();
        // Clearing both logs after make leaves only what the edit itself causes.
        rig.services->calls.clear();
        rig.spy->calls.clear();

        store->editSettings(c.edit);
        EXPECT_EQ(followUps(*rig.services), c.calls) << c.name;
        // Every edit ends with a status-item update, whatever else it calls.
        EXPECT_EQ(rig.services->calls.back(), "updateStatusItem") << c.name;
        // A refresh queries availability once per effect kind, so the count is either zero or
        // allEffectKinds.size().
        EXPECT_EQ(rig.spy->count("availability("), c.refreshesAvailability ? int(allEffectKinds.size()) : 0)
            << c.name;
        // Each edit is saved, and the file reads back equal to the store's settings.
        EXPECT_EQ(SettingsFile::load(rig.file("settings.json")), store->settings()) << c.name;
    }
}

TEST(LiveSettings, TheTidySwitchGoesOffBeforeTheDividerIsRemoved) {
    LiveRig rig;
    auto store = rig.make();
    store->editSettings([](StageSettings& settings) { settings.menuBarDivider = true; });
    store->setSwitch(SwitchKind::tidyMenuBar, true);
    ASSERT_TRUE(store->board().isOn(SwitchKind::tidyMenuBar));

    std::optional<bool> switchOnAtRemoval;
    // The hook reads the board at the very moment the divider removal is called, which proves the
    // tidy switch was turned off before that call.
    rig.services->onCall = [&](const std::string& call) {
        if (call == "setDividerInstalled(false)") {
            switchOnAtRemoval = store->board().isOn(SwitchKind::tidyMenuBar);
        }
    };
    store->editSettings([](StageSettings& settings) { settings.menuBarDivider = false; });
    EXPECT_EQ(switchOnAtRemoval, false);
    // Turning the switch off also wrote false to the menu-bar tidy effect.
    EXPECT_EQ(rig.mac->values.at(EffectKey(EffectKind::menuBarTidy)), JournalValue::boolean(false));
}

TEST(LiveSettings, TheLoginItemPublishesWhatWentWrong) {
    struct Case {
        const char* name;
        bool fromAppBundle;
        std::optional<std::string> failure;
        Calls calls;
        std::optional<std::string> message;
    };
    // Outside an app bundle there is no call, only a message. When registration succeeds the call
    // is made with no message. When it is refused, the failure text is published. In all three
    // cases the setting itself stays on.
    const Case cases[] = {
        {"outside an app bundle", false, std::nullopt, {}, "Available in the installed app."},
        {"registered", true, std::nullopt, {"setLoginItem(true)"}, std::nullopt},
        {"refused", true, "Operation not permitted", {"setLoginItem(true)"}, "Operation not permitted"},
    };
    for (const Case& c : cases) {
        LiveRig rig;
        rig.services->fromAppBundle = c.fromAppBundle;
        rig.services->loginItemFailure = c.failure;
        auto store = rig.make();
        rig.services->calls.clear();
        store->editSettings([](StageSettings& settings) { settings.launchAtLogin = true; });
        EXPECT_EQ(followUps(*rig.services), c.calls) << c.name;
        EXPECT_EQ(store->loginItemError(), c.message) << c.name;
        EXPECT_TRUE(store->settings().launchAtLogin) << c.name;
    }
}

TEST(LiveSettings, ChangingTheLoginItemBackClearsTheMessageBeforePublishingItAgain) {
    LiveRig rig;
    rig.services->fromAppBundle = false;
    auto store = rig.make();
    store->editSettings([](StageSettings& settings) { settings.launchAtLogin = true; });
    std::vector<std::optional<std::string>> seen;
    auto subscription = store->willChange().subscribe([&] { seen.push_back(store->loginItemError()); });
    store->editSettings([](StageSettings& settings) { settings.launchAtLogin = false; });
    // Announced before the settings, the clearing and the new message.
    ASSERT_EQ(seen.size(), 3u);
    // willChange runs before each change, so the third announcement still sees the cleared
    // message. Only afterwards does the store hold the new one.
    EXPECT_EQ(seen[2], std::nullopt);
    EXPECT_EQ(store->loginItemError(), "Available in the installed app.");
}

TEST(LiveSettings, RecheckingShortcutsListsThemAgainAndStampsTheLastTick) {
    LiveRig rig;
    auto store = rig.make();
    rig.clock->advance(5); // a clock reading after the last tick must not be used
    store->recheckShortcuts();
    EXPECT_EQ(rig.services->count("relistShortcuts"), 1);
    // The stamp is the store's time as of its last tick, here the starting moment, not the clock
    // five seconds later.
    EXPECT_EQ(store->shortcutsChecked(), testkit::demoMoment());
    // A recheck also refreshes availability for every effect kind.
    EXPECT_EQ(rig.spy->count("availability("), int(allEffectKinds.size()));
}

// A store whose show a call app's share has started, the ticks of the start delay gone by.
auto liveOnAShare(LiveRig& rig) {
    // The share is visible from the first tick, and three one-second ticks pass the start delay.
    rig.services->snapshot = DemoCapture::zoomSharing();
    auto store = rig.make();
    for (int i = 0; i < 3; ++i) {
        rig.clock->advance(1);
        store->tick();
    }
    return store;
}

TEST(LiveSettings, WakeLooksAtTheScreenBeforeTheShowReconciles) {
    LiveRig rig;
    auto store = liveOnAShare(rig);
    ASSERT_TRUE(store->phase().isLive());

    bool liveWhenLooking = false;
    rig.services->onCall = [&](const std::string& call) {
        // The hook records whether the show was still live when the window list was read on wake.
        if (call == "windowSnapshot") {
            liveWhenLooking = store->show().isLive();
        }
    };
    store->didWake();
    EXPECT_TRUE(liveWhenLooking);
    // With the share still on screen, the show stays live and its source, Zoom, is also what the
    // store is detecting.
    EXPECT_TRUE(store->phase().isLive());
    ASSERT_TRUE(store->show().source());
    EXPECT_EQ(store->show().source()->name, "Zoom");
    EXPECT_EQ(store->detecting(), store->show().source());

    rig.services->onCall = nullptr;
    rig.services->snapshot = testkit::deskOnly();
    // With only the desk on screen, wake ends the show at once with reason captureEnded.
    store->didWake();
    EXPECT_TRUE(store->phase().isDark());
    EXPECT_EQ(store->show().sheets().front().reason, EndReason::captureEnded);
}

// The same windows, as they were drawn, on a display that has grown larger than them.
CaptureSnapshot grown(CaptureSnapshot snapshot) {
    // Each side of the first display is scaled by 1.5, so a 1000 by 600 frame becomes 1500 by 900.
    // The window frames are left as they were.
    snapshot.displays.front().frame.size = {snapshot.displays.front().frame.width() * 1.5,
                                            snapshot.displays.front().frame.height() * 1.5};
    return snapshot;
}

// The share gone from the grown display: the show ends after the stop delay, with one sheet.
void shareEndsOnTheGrownDisplay(LiveRig& rig, StageStore& store) {
    rig.services->snapshot = grown(testkit::deskOnly());
    // The show is live after the first and second ticks and dark after the third: the stop delay
    // is three seconds.
    for (int i = 1; i <= 3; ++i) {
        rig.clock->advance(1);
        store.tick();
        EXPECT_EQ(store.phase().isLive(), i < 3) << i << " s after the share ended";
    }
    EXPECT_EQ(store.show().sheets().size(), 1u);
}

TEST(LiveSettings, AWakeAfterTheDisplayGrewUnderTheShareKeepsTheShowUntilTheShareEnds) {
    LiveRig rig;
    auto store = liveOnAShare(rig);
    ASSERT_TRUE(store->phase().isLive());
    rig.services->snapshot = grown(DemoCapture::zoomSharing());
    // The grown snapshot alone would not be read as a share by the rules.
    ASSERT_FALSE(CaptureRules::evaluate(rig.services->snapshot, store->settings().detection));
    for (int i = 0; i < 5; ++i) {
        rig.clock->advance(1);
        store->tick();
    }
    // An hour passes with no ticks before the wake.
    rig.clock->advance(3600);
    store->didWake();
    EXPECT_TRUE(store->phase().isLive());

    shareEndsOnTheGrownDisplay(rig, *store);
}

TEST(LiveSettings, AWakeAfterTheShareWasHandedToAnotherAppOnTheGrownDisplayKeepsTheShow) {
    LiveRig rig;
    // Teams shares in front of Zoom, both frames drawn around the display.
    CaptureSnapshot both = DemoCapture::zoomSharing();
    // The Teams window goes in front with a frame covering the whole display, so it is seen as the
    // share and becomes the source.
    both.windows.insert(both.windows.begin(), WindowInfo{520, "Microsoft Teams", "com.microsoft.teams2", 3,
                                                         DemoCapture::display().frame, 1.0});
    rig.services->snapshot = both;
    auto store = rig.make();
    for (int i = 0; i < 3; ++i) {
        rig.clock->advance(1);
        store->tick();
    }
    ASSERT_TRUE(store->phase().isLive());
    ASSERT_EQ(store->show().source()->name, "Microsoft Teams");
    rig.services->snapshot = grown(both);
    rig.clock->advance(1);
    store->tick();

    // Teams stops while the Mac sleeps; Zoom's frame goes on, as drawn.
    rig.services->snapshot = grown(DemoCapture::zoomSharing());
    rig.clock->advance(3600);
    store->didWake();
    // On wake the show stays live and its source moves to Zoom, the one share still drawn.
    ASSERT_TRUE(store->phase().isLive());
    ASSERT_TRUE(store->show().source());
    EXPECT_EQ(store->show().source()->name, "Zoom");
    EXPECT_EQ(store->detecting(), store->show().source());
    // Ten more ticks keep the show live, so it is not ended by the stop delay while Zoom's frame
    // remains.
    for (int i = 0; i < 10; ++i) {
        rig.clock->advance(1);
        store->tick();
        EXPECT_TRUE(store->phase().isLive()) << i;
    }

    shareEndsOnTheGrownDisplay(rig, *store);
}

TEST(LiveSettings, AShareThatEndsSoonAfterWakeEndsTheShowAfterTheStopDelay) {
    LiveRig rig;
    auto store = liveOnAShare(rig);
    ASSERT_TRUE(store->phase().isLive());

    rig.clock->advance(3600); // asleep: no ticks
    store->didWake();
    ASSERT_TRUE(store->phase().isLive());
    rig.services->snapshot = testkit::deskOnly(); // gone before the start delay could see it again
    // The first sighting after wake already lacks the share. The show ends after three ticks, just
    // as it would without the sleep.
    for (int i = 1; i <= 3; ++i) {
        rig.clock->advance(1);
        store->tick();
        EXPECT_EQ(store->phase().isLive(), i < 3) << i << " s after wake";
    }
    EXPECT_EQ(store->show().sheets().front().reason, EndReason::captureEnded);
}

TEST(LiveSettings, TheSystemEventsAndOverlayCallbacksReachTheStoreWhileItLives) {
    LiveRig rig;
    auto store = rig.make();
    // startLive hands the store's callbacks to the events and scenery services. The rest of the
    // test calls those callbacks directly.
    store->startLive();
    auto& services = *rig.services;

    EXPECT_EQ(services.scenery.backdropStyle(), store->settings().backdropStyle);
    EXPECT_EQ(services.scenery.spotlight(), std::pair(110.0, 0.55));
    ASSERT_TRUE(rig.sharedSettings);
    store->editSettings([](StageSettings& settings) { settings.focusOnShortcut = "Hush"; });
    // The shared-settings accessor the rig captured reads the store's current settings after an
    // edit.
    EXPECT_EQ((*rig.sharedSettings)().focusOnShortcut, "Hush");

    store->setSwitch(SwitchKind::lockKeyboard, true);
    // The overlay's unlock request turns the keyboard lock switch off.
    services.scenery.unlockRequest();
    EXPECT_FALSE(store->board().isOn(SwitchKind::lockKeyboard));

    services.calls.clear();
    services.frontChanged();
    services.events.screensChanged();
    EXPECT_EQ(services.actions(), (Calls{"orderBackdropBehindFront", "screensChanged"}));

    // The cue name is matched whatever its case. The first start cue begins the countdown, and a
    // second one takes the show live.
    services.events.cue(std::string("START"));
    EXPECT_TRUE(store->phase().standbyUntil());
    services.events.cue(std::string("start"));
    ASSERT_TRUE(store->phase().isLive());
    EXPECT_EQ(store->show().current()->how, "Cued by another app");
    // A cue with no name ends the show here.
    services.events.cue(std::nullopt);
    EXPECT_TRUE(store->phase().isDark());

    // Copies of the callbacks are kept so they can still be called after the store is destroyed.
    const auto events = services.events;
    const auto scenery = services.scenery;
    store.reset();
    services.calls.clear();
    events.didWake();
    events.cue(std::nullopt);
    scenery.unlockRequest();
    // Once the store is gone, none of the callbacks reaches the services. The backdrop style and
    // shared settings fall back to their defaults.
    EXPECT_TRUE(services.calls.empty());
    EXPECT_EQ(scenery.backdropStyle(), BackdropStyle::standard());
    EXPECT_EQ((*rig.sharedSettings)(), StageSettings());
}

TEST(LiveSettings, HotkeysThatAnotherAppHoldsArePublished) {
    LiveRig rig;
    SettingsFile::save(StageStore::demoSettings(), rig.file("settings.json"));
    // With the demo settings, the ids 1, 105 and 107 are registered. Marking one of them as taken
    // gives the singular message, and marking two gives the plural.
    rig.services->takenHotkeys = {107};
    auto store = rig.make();
    store->startLive();
    EXPECT_EQ(rig.services->count("registerHotkeys(1,105,107)"), 1);
    EXPECT_EQ(store->hotkeyProblem(), "A hotkey is already used by another app.");

    rig.services->takenHotkeys = {105, 107};
    store->registerHotkeys();
    EXPECT_EQ(store->hotkeyProblem(), "Some hotkeys are already used by another app.");

    // Runs the action of every registered entry with this id, as a key press would.
    const auto press = [&](std::uint32_t id) {
        for (const auto& entry : rig.services->hotkeys) {
            if (entry.id == id) {
                entry.action();
            }
        }
    };
    // Id 1 is the show hotkey: the first press starts a countdown and the second ends the show.
    press(1);
    ASSERT_TRUE(store->phase().standbyUntil());
    press(1);
    EXPECT_TRUE(store->phase().isDark());
    // Id 105 toggles dark mode.
    press(105);
    EXPECT_TRUE(store->board().isOn(SwitchKind::darkMode));
    press(105);
    EXPECT_FALSE(store->board().isOn(SwitchKind::darkMode));

    // Clearing the show hotkey and the two switch hotkeys leaves none. The re-registration then
    // has an empty list and the problem message is cleared.
    store->editSettings([](StageSettings& settings) {
        settings.stageHotkey.reset();
        for (SwitchKind kind : {SwitchKind::keepAwake, SwitchKind::darkMode}) {
            settings.switches[std::string(rawValue(kind))].hotkey.reset();
        }
    });
    EXPECT_EQ(rig.services->calls.back(), "updateStatusItem");
    EXPECT_EQ(rig.services->count("registerHotkeys()"), 1);
    EXPECT_FALSE(store->hotkeyProblem());
}

TEST(LiveSettings, TheShowHotkeyNamesItsCombinationInTheRunSheet) {
    LiveRig rig;
    auto store = rig.make();
    // With no countdown, the hotkey takes the show live at once, so the current run sheet can be
    // read right away.
    store->editSettings([](StageSettings& settings) { settings.countdown = false; });
    store->registerHotkeys();
    // The default settings register a single hotkey, the show's.
    ASSERT_EQ(rig.services->hotkeys.size(), 1u);
    rig.services->hotkeys.front().action();
    ASSERT_TRUE(store->show().current());
    EXPECT_EQ(store->show().current()->how, "Started with ⌃⌥⌘S");
}

} // namespace
} // namespace corvelane
