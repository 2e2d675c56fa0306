/*
 * Checks the store's helpers over a demo store: the cue rows a plan yields, with their order,
 * titles and on flags; the toggling of plan flags and its save to settings.json; the names of the
 * apps a live show keeps; the demo settings; and the raw names of the settings tabs. Each test
 * builds its own demo store at the fixed demo moment over a fresh demo Mac, and gives it a folder
 * only when the test reads the saved file back.
 */
#include "CorvelaneCore/Stage/SettingsFile.hpp"
#include "StoreFixture.hpp"

#include <filesystem>
#include <gtest/gtest.h>

namespace corvelane {
namespace {

using testkit::demoMac;
using testkit::demoMoment;

// Both optional arguments default to nullopt and are handed on unchanged, so most tests get a
// store with no folder; the trailing flag is false for every test in this file.
std::shared_ptr<StageStore> demoStore(std::optional<std::filesystem::path> dir = std::nullopt,
                                      std::optional<StageSettings> settings = std::nullopt) {
    return StageStore::demo(demoMoment(), std::move(dir), std::move(settings), demoMac(), false);
}

TEST(PlannedCues, FollowThePlanInTheirFixedOrder) {
    auto store = demoStore(std::nullopt, StageSettings());
    // With default settings there are nine rows in a fixed order, and three of them are off:
    // backdrop, menu bar tidy and Dark Mode. No resolution row appears while the plan holds no
    // resolution.
    const std::vector<PlannedCue> expected{
        {EffectKind::desktopIcons, "Hide desktop icons", true},
        {EffectKind::appHidden, "Hide other apps", true},
        {EffectKind::backdrop, "Backdrop · mesh", false},
        {EffectKind::dockAutohide, "Hide the Dock", true},
        {EffectKind::menuBarTidy, "Tidy the menu bar", false},
        {EffectKind::doNotDisturb, "Do Not Disturb", true},
        {EffectKind::alertVolume, "Mute alert sounds", true},
        {EffectKind::keepAwake, "Keep the Mac awake", true},
        {EffectKind::darkMode, "Dark Mode", false},
    };
    EXPECT_EQ(store->plannedCues(), expected);

    // Setting a resolution adds a tenth row at the end (index 9). The backdrop title depends on
    // the backdrop style's kind, not on the plan, so changing only the style changes only row 2's
    // title.
    store->editSettings([](StageSettings& settings) {
        settings.plan.resolution = ResolutionPreset{1920, 1080};
        settings.backdropStyle.kind = BackdropStyle::Kind::wallpaper;
    });
    const auto rows = store->plannedCues();
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[2].title, "Backdrop · wallpaper, blurred");
    EXPECT_EQ(rows[9], (PlannedCue{EffectKind::displayMode, "Resolution 1920 × 1080", true}));

    store->editSettings(
        [](StageSettings& settings) { settings.backdropStyle.kind = BackdropStyle::Kind::color; });
    EXPECT_EQ(store->plannedCues()[2].title, "Backdrop · colour");
}

TEST(TogglePlan, FlipsTheOneFlagBehindEachRowAndSavesIt) {
    // Each pair ties a cue kind to the one StagePlan flag that its row flips. The loop toggles
    // them one after another on the same store.
    const std::vector<std::pair<EffectKind, bool StagePlan::*>> flags{
        {EffectKind::dockAutohide, &StagePlan::hideDock},
        {EffectKind::darkMode, &StagePlan::darkMode},
        {EffectKind::alertVolume, &StagePlan::muteAlerts},
        {EffectKind::doNotDisturb, &StagePlan::doNotDisturb},
        {EffectKind::appHidden, &StagePlan::hideOtherApps},
        {EffectKind::keepAwake, &StagePlan::keepAwake},
        {EffectKind::desktopIcons, &StagePlan::hideDesktopIcons},
        {EffectKind::backdrop, &StagePlan::backdrop},
        {EffectKind::menuBarTidy, &StagePlan::tidyMenuBar},
    };
    testkit::TempDir dir;
    auto store = demoStore(dir.path());
    for (const auto& [kind, flag] : flags) {
        // The expected plan is taken from the store's current plan in each round, so each round
        // checks one flip against whatever the previous rounds left.
        StagePlan expected = store->settings().plan;
        expected.*flag = !(expected.*flag);
        store->togglePlan(kind);
        EXPECT_EQ(store->settings().plan, expected) << rawValue(kind);
        // The same plan must reach three places: the store's settings, the show core's copy, and
        // the file on disk. A toggle that updates only one of them fails here.
        EXPECT_EQ(store->show().settings.plan, expected) << rawValue(kind);
        EXPECT_EQ(SettingsFile::load(dir / "settings.json").plan, expected) << rawValue(kind);
    }
}

TEST(TogglePlan, KindsOutsideThePlanAndAnAbsentResolutionChangeNothing) {
    testkit::TempDir dir;
    auto store = demoStore(dir.path());
    const StageSettings before = store->settings();
    // None of these kinds has a plan flag, and displayMode has no flag while no resolution is set.
    // Toggling them leaves the settings equal and writes no settings.json at all.
    for (EffectKind kind :
         {EffectKind::micMute, EffectKind::spotlight, EffectKind::keyboardLock, EffectKind::displayMode}) {
        store->togglePlan(kind);
    }
    EXPECT_EQ(store->settings(), before);
    EXPECT_FALSE(std::filesystem::exists(dir / "settings.json"));

    store->editSettings([](StageSettings& settings) {
        settings.plan.resolution = ResolutionPreset{1280, 720};
    });
    // With a resolution present, toggling displayMode removes the resolution, so that row's on
    // state is whether the optional holds a value.
    store->togglePlan(EffectKind::displayMode);
    EXPECT_FALSE(store->settings().plan.resolution);
}

TEST(KeptAppNames, NamesTheRunningAppsALiveShowKeepsButNeverItself) {
    auto store = demoStore();
    store->startShow("Started from the menu", false);
    ASSERT_TRUE(store->show().isLive());
    // Kept: this app, Keynote (front and kept by the settings) and the recorders.
    EXPECT_EQ(store->keptAppNames(), (std::vector<std::string>{"Tallowin", "Keynote"}));

    auto& apps = store->fake()->apps;
    std::erase_if(apps, [](const AppInfo& app) { return app.bundleID == "com.apple.Keynote"; });
    EXPECT_EQ(store->keptAppNames(), (std::vector<std::string>{"Tallowin"}));
}

TEST(DemoSettings, PlanAKeptAppAndTwoPinnedSwitchesWithHotkeys) {
    // demoSettings turns on tidyMenuBar and backdrop over an otherwise default plan, keeps one app
    // visible, shows the menu bar divider, sets no time limit, and holds exactly two switch prefs.
    const StageSettings settings = StageStore::demoSettings();
    StageSettings expected;
    expected.plan.tidyMenuBar = true;
    expected.plan.backdrop = true;
    expected.keepVisible = {"com.apple.Keynote"};
    expected.menuBarDivider = true;
    EXPECT_FALSE(settings.timeLimitMinutes);
    EXPECT_EQ(settings.plan, expected.plan);
    EXPECT_EQ(settings.keepVisible, expected.keepVisible);
    EXPECT_TRUE(settings.menuBarDivider);

    // Keep awake is pinned, turns itself off after 120 minutes and has a hotkey. Dark Mode is
    // pinned, has no auto-off, and has a hotkey of its own.
    const SwitchPrefs awake = settings.prefs(SwitchKind::keepAwake);
    EXPECT_TRUE(awake.pinned);
    EXPECT_EQ(awake.autoOffMinutes, 120);
    ASSERT_TRUE(awake.hotkey);
    EXPECT_EQ(awake.hotkey->display(), "⌃⌥A");
    EXPECT_EQ(awake.hotkey->keyCode, 0u);

    const SwitchPrefs dark = settings.prefs(SwitchKind::darkMode);
    EXPECT_TRUE(dark.pinned);
    EXPECT_FALSE(dark.autoOffMinutes);
    ASSERT_TRUE(dark.hotkey);
    EXPECT_EQ(dark.hotkey->display(), "⌃⌥D");
    EXPECT_EQ(dark.hotkey->keyCode, 2u);
    EXPECT_EQ(settings.switches.size(), 2u);
}

TEST(SettingsTab, EightTabsKnownByTheirCaseNames) {
    std::vector<std::string> names;
    // The raw names are the stored form of each tab. Each one round-trips through fromRaw, and the
    // lookup is exact: a different case or the empty string gives nothing.
    for (SettingsTab tab : allSettingsTabs) {
        names.emplace_back(rawValue(tab));
        EXPECT_EQ(fromRaw<SettingsTab>(rawValue(tab)), tab);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"stage", "cues", "backdrop", "menuBar", "switches", "quiet",
                                               "runSheets", "updates"}));
    EXPECT_FALSE(fromRaw<SettingsTab>("MenuBar"));
    EXPECT_FALSE(fromRaw<SettingsTab>(""));
}

} // namespace
} // namespace corvelane
