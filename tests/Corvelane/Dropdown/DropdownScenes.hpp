#pragma once

#include "DropdownRig.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The dropdown states the gallery draws and the view tests read, each built afresh on the demo Mac.
namespace corvelane::testkit {

// A store in a state, with whatever must outlive it (a live store's rig).
struct Scene {
    std::shared_ptr<StageStore> store;
    std::shared_ptr<void> keep = nullptr;
};

// A demo store whose clock starts `minutes` before the demo moment, live after a Zoom share that
// began then: the microphone switch on, three window lists with the share, then the minutes gone.
inline std::shared_ptr<StageStore> liveZoom(int minutes) {
    auto store = StageStore::demo(subtractSeconds(demoMoment(), minutes * 60.0), std::nullopt, std::nullopt,
                                  demoMac(), true);
    store->setSwitch(SwitchKind::muteMic, true);
    for (int i = 0; i < 3; ++i) {
        store->demoObserve(DemoCapture::zoomSharing());
    }
    store->demoAdvance(minutes * 60.0 + 4, 30);
    return store;
}

inline Scene darkWithPlan() {
    StageSettings settings = StageStore::demoSettings();
    settings.plan.darkMode = false;
    settings.plan.resolution = ResolutionPreset{1920, 1080};
    return {demoStore(settings, true)};
}

inline Scene standbyAtThree() {
    auto store = demoStore(std::nullopt, true);
    store->startShow("Started from the menu", true);
    return {store};
}

inline Scene liveWithRecords() {
    return {liveZoom(12)};
}

// Started by hand with half an hour's limit; the alert volume was changed by hand since.
inline Scene liveWithTimeLimit() {
    StageSettings settings = StageStore::demoSettings();
    settings.countdown = false;
    settings.timeLimitMinutes = 30;
    auto store = demoStore(settings, true);
    store->startShow("Started with ⌃⌥⌘S");
    store->fake()->userSet(EffectKey(EffectKind::alertVolume), JournalValue::number(0.5));
    store->demoAdvance(501, 3);
    return {store};
}

// A Zoom share that ended by itself after Safari was shown again by hand.
inline Scene justEndedLeftAlone() {
    auto store = liveZoom(47);
    store->fake()->userSet(EffectKey::app(*store->fake()->app("com.apple.Safari")),
                           JournalValue::boolean(false));
    store->demoAdvance(10, 1);
    for (int i = 0; i < 6; ++i) {
        store->demoObserve(deskOnly());
    }
    return {store};
}

inline Scene recoveredAtLaunch() {
    auto store = demoStore(std::nullopt, true);
    store->setRecovered(RunSheet::demo(subtractSeconds(demoMoment(), 3600), 0, "Corvelane quit unexpectedly",
                                       std::nullopt, EndReason::recovered, 1));
    return {store};
}

// A show started by hand a minute ago, the recovery banner from launch still up.
inline Scene liveAfterRecovery() {
    Scene scene = recoveredAtLaunch();
    scene.store->startShow("Started from the menu", false);
    scene.store->demoAdvance(60, 1);
    return scene;
}

// A live store whose show hotkey another app already holds.
inline Scene hotkeyProblem() {
    auto rig = std::make_shared<LiveRig>();
    rig->services->takenHotkeys = {1};
    auto store = rig->make();
    store->registerHotkeys();
    return {store, rig};
}

// Three switches on, fourteen minutes later, on the page of all switches.
inline Scene allSwitches() {
    auto store = demoStore(std::nullopt, true);
    for (const SwitchKind kind : {SwitchKind::keepAwake, SwitchKind::spotlight, SwitchKind::hideDock}) {
        store->setSwitch(kind, true);
    }
    store->demoAdvance(840, 60);
    store->setRoute(PopoverRoute::switches);
    return {store};
}

// Three effects the demo Mac cannot use yet, and two switches on.
inline Scene needsSetup() {
    auto mac = demoMac();
    mac->availabilityOverrides = {
        {EffectKind::doNotDisturb,
         Availability::needsSetup("Add the two Corvelane shortcuts (Settings › Quiet)")},
        {EffectKind::dockAutohide, Availability::needsPermission("Allow Corvelane to control System Events")},
        {EffectKind::keyboardLock, Availability::needsPermission("Allow Corvelane in Accessibility")},
    };
    auto store = StageStore::demo(demoMoment(), std::nullopt, std::nullopt, mac, true);
    store->setSwitch(SwitchKind::keepAwake, true);
    store->setSwitch(SwitchKind::darkMode, true);
    return {store};
}

// An app with a long name that starts a show by being open, kept in view with Keynote.
inline const std::string longBundleID = "com.example.presenter-pro.quarterly-planning-review";

inline std::shared_ptr<StageStore> longNamedStore(bool autoStart) {
    auto mac = demoMac();
    mac->apps.push_back(
        {longBundleID, "Presenter Pro — Quarterly Planning Review (Final, Really Final)", 511, false, true});
    StageSettings settings = StageStore::demoSettings();
    settings.autoStart = autoStart;
    settings.detection.startWhenOpen = {longBundleID};
    settings.keepVisible = {longBundleID, "com.apple.Keynote"};
    settings.timeLimitMinutes = 90;
    auto store = StageStore::demo(demoMoment(), std::nullopt, settings, mac, true);
    CaptureSnapshot open = deskOnly();
    open.runningBundleIDs = {longBundleID};
    for (int i = 0; i < 3; ++i) {
        store->demoObserve(open);
    }
    return store;
}

inline Scene longAppNameLive() {
    return {longNamedStore(true)};
}

// Automatic start off: the app is seen, but the curtain stays down.
inline Scene longAppNameOnTheCurtain() {
    return {longNamedStore(false)};
}

} // namespace corvelane::testkit
