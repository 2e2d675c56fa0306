// The shot list: which file shows which face, and the scripted state of the store behind it.
#include "Corvelane/Fixtures/DemoCapture.hpp"
#include "Corvelane/Launch/Harness.hpp"
#include "Corvelane/Scenery/CountdownCard.hpp"
#include "Corvelane/Scenery/CountdownModel.hpp"
#include "Corvelane/Scenery/LockCard.hpp"
#include "Corvelane/Snapshots/SnapshotViews.hpp"
#include "Corvelane/Snapshots/Snapshotter.hpp"
#include "CorvelaneCore/Stage/SwitchKind.hpp"

namespace corvelane::Snapshotter {

using platform::ui::ColorScheme;
using platform::ui::Size;
using platform::ui::View;

namespace {

const std::string doNotDisturbNote = "Add the two Corvelane shortcuts (Settings › Quiet)";

// The demo Mac every store runs on: the demo apps, Keynote in front, one display, one microphone.
std::shared_ptr<FakeStageSystem> standardFake() {
    return std::make_shared<FakeStageSystem>(FakeStageSystem::demoApps(), "com.apple.Keynote",
                                             std::vector<DisplayID>{1},
                                             std::vector<std::string>{"BuiltInMicrophoneDevice"});
}

// A store over `fake` at the demo moment that writes no file: the demo settings unless others
// are given, and the sample history unless told otherwise.
std::shared_ptr<StageStore> standardStore(std::optional<StageSettings> settings = std::nullopt,
                                          std::shared_ptr<FakeStageSystem> fake = standardFake(),
                                          bool sheets = true) {
    return StageStore::demo(Harness::demoNow(), std::nullopt, std::move(settings), std::move(fake), sheets);
}

std::shared_ptr<StageStore> recovered() {
    auto store = standardStore();
    store->setRecovered(RunSheet::demo(subtractSeconds(Harness::demoNow(), 3600), 0,
                                       "Corvelane quit unexpectedly", std::nullopt, EndReason::recovered, 1));
    return store;
}

// The demo settings count down, so the show waits in standby.
std::shared_ptr<StageStore> standby() {
    auto store = standardStore();
    store->startShow("Started from the menu");
    store->demoAdvance(1, 1);
    return store;
}

// Started by hand without a countdown under a half-hour limit; the alert volume was then changed
// by hand.
std::shared_ptr<StageStore> liveManual() {
    StageSettings settings = StageStore::demoSettings();
    settings.countdown = false;
    settings.timeLimitMinutes = 30;
    auto store = standardStore(settings);
    store->startShow("Started with ⌃⌥⌘S");
    store->fake()->userSet(EffectKey(EffectKind::alertVolume), JournalValue::number(0.5));
    store->demoAdvance(501, 3);
    return store;
}

// Safari shown again by hand during the show, then the share gone long enough for the show to end.
std::shared_ptr<StageStore> ended() {
    auto store = liveZoom(47);
    // Safari is always in the demo app list.
    store->fake()->userSet(EffectKey::app(*store->fake()->app("com.apple.Safari")),
                           JournalValue::boolean(false));
    store->demoAdvance(10, 1);
    for (int i = 0; i < 6; ++i) {
        store->demoObserve(DemoCapture::deskSnapshot());
    }
    return store;
}

std::shared_ptr<FakeStageSystem> withoutDoNotDisturb() {
    auto fake = standardFake();
    fake->availabilityOverrides = {{EffectKind::doNotDisturb, Availability::needsSetup(doNotDisturbNote)}};
    return fake;
}

std::shared_ptr<StageStore> needsSetup() {
    auto fake = withoutDoNotDisturb();
    fake->availabilityOverrides.emplace(
        EffectKind::dockAutohide, Availability::needsPermission("Allow Corvelane to control System Events"));
    fake->availabilityOverrides.emplace(EffectKind::keyboardLock,
                                        Availability::needsPermission("Allow Corvelane in Accessibility"));
    auto store = standardStore(std::nullopt, fake);
    store->setSwitch(SwitchKind::keepAwake, true);
    store->setSwitch(SwitchKind::darkMode, true);
    return store;
}

std::shared_ptr<StageStore> allSwitches() {
    auto store = standardStore();
    for (const SwitchKind kind : {SwitchKind::keepAwake, SwitchKind::spotlight, SwitchKind::hideDock}) {
        store->setSwitch(kind, true);
    }
    store->demoAdvance(840, 60);
    store->setRoute(PopoverRoute::switches);
    return store;
}

// The plain defaults: nothing pinned and no automatic start.
StageSettings unpinned() {
    StageSettings settings;
    settings.autoStart = false;
    for (const SwitchKind kind : allSwitchKinds) {
        settings.setPrefs(kind, SwitchPrefs{false, std::nullopt, std::nullopt});
    }
    return settings;
}

Shot dropdown(std::string name, const Look& look, std::shared_ptr<StageStore> store) {
    Shot shot;
    shot.name = std::move(name) + "-" + look.name;
    shot.face = Shot::Face::dropdown;
    shot.scheme = look.scheme;
    shot.store = std::move(store);
    return shot;
}

Shot settingsWindow(std::string name, const Look& look, std::shared_ptr<StageStore> store, SettingsTab tab) {
    Shot shot = dropdown(std::move(name), look, std::move(store));
    shot.face = Shot::Face::settings;
    shot.tab = tab;
    return shot;
}

std::string tabName(SettingsTab tab) {
    return std::string(rawValues(tab)[static_cast<std::size_t>(tab)]);
}

void addLook(std::vector<Shot>& shots, const Look& look) {
    shots.push_back(dropdown("popover-idle", look, standardStore()));
    shots.push_back(dropdown("popover-recovered", look, recovered()));
    shots.push_back(dropdown("popover-standby", look, standby()));
    shots.push_back(dropdown("popover-live-zoom", look, liveZoom(12)));
    shots.push_back(dropdown("popover-live-manual", look, liveManual()));
    shots.push_back(dropdown("popover-ended", look, ended()));
    shots.push_back(dropdown("popover-needs-setup", look, needsSetup()));
    shots.push_back(dropdown("popover-switches", look, allSwitches()));
    shots.push_back(
        dropdown("popover-nothing-pinned", look, standardStore(unpinned(), standardFake(), false)));

    const auto live = liveZoom(12);
    for (const SettingsTab tab : allSettingsTabs) {
        shots.push_back(settingsWindow("settings-" + tabName(tab), look, live, tab));
    }
    using Kind = BackdropStyle::Kind;
    for (const Kind kind : {Kind::gradient, Kind::wallpaper, Kind::picture}) {
        Shot shot = settingsWindow("settings-backdrop-" + std::string(rawValues(kind)[std::size_t(kind)]),
                                   look, live, SettingsTab::backdrop);
        // Through the setter, as any edit, so the store's own follow-ups run.
        shot.prepare = [live, kind] {
            StageSettings settings = live->settings();
            settings.backdropStyle.kind = kind;
            live->setSettings(std::move(settings));
        };
        shots.push_back(std::move(shot));
    }

    const auto empty = standardStore(StageSettings(), withoutDoNotDisturb(), false);
    for (const SettingsTab tab : {SettingsTab::runSheets, SettingsTab::quiet, SettingsTab::stage}) {
        shots.push_back(settingsWindow("settings-" + tabName(tab) + "-empty", look, empty, tab));
    }
}

Shot viewShot(std::string name, std::function<View()> view, std::optional<Size> size = std::nullopt) {
    Shot shot;
    shot.name = std::move(name);
    shot.view = std::move(view);
    shot.size = size;
    return shot;
}

} // namespace

const std::vector<Look>& looks() {
    static const std::vector<Look> all{{"light", ColorScheme::light}, {"dark", ColorScheme::dark}};
    return all;
}

std::shared_ptr<StageStore> liveZoom(int minutes) {
    auto store = StageStore::demo(subtractSeconds(Harness::demoNow(), minutes * 60.0), std::nullopt,
                                  std::nullopt, standardFake(), true);
    store->setSwitch(SwitchKind::muteMic, true);
    // Each window list moves the demo clock a second; the demo settings start a show by themselves.
    for (int i = 0; i < 3; ++i) {
        store->demoObserve(DemoCapture::zoomSharing());
    }
    store->demoAdvance(minutes * 60.0 + 4, 30);
    return store;
}

std::vector<Shot> shots() {
    std::vector<Shot> all;
    for (const Look& look : looks()) {
        addLook(all, look);
    }
    all.push_back(viewShot(
        "overlay-countdown",
        [] {
            CountdownModel model;
            model.setValue(2);
            return CountdownCard(model);
        },
        Size{300, 300}));
    all.push_back(viewShot("overlay-keyboard-lock", [] { return LockCard([] {}, true).frame(900, 560); }));
    all.push_back(viewShot("overlay-spotlight", [] { return spotlightScene(); }));
    all.push_back(viewShot("backdrops", [] { return backdropGrid(); }));
    Shot glyphs;
    glyphs.name = "menubar-glyphs";
    glyphs.face = Shot::Face::glyphs;
    all.push_back(std::move(glyphs));
    return all;
}

} // namespace corvelane::Snapshotter
