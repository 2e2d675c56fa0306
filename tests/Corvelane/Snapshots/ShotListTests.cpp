// The shot list without rendering: the file names and their order, and the state each scripted
// store is in when its picture would be taken.
#include "Corvelane/Launch/Harness.hpp"
#include "Corvelane/Snapshots/Snapshotter.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace corvelane {
namespace {

using Snapshotter::Shot;

// The Quiet setup note both availability checks below expect, spelled the same way with the ›
// separator.
const std::string doNotDisturbNote = "Add the two Corvelane shortcuts (Settings › Quiet)";

// Shot names in list order, for comparing against the expected sequence.
std::vector<std::string> names(const std::vector<Shot>& shots) {
    std::vector<std::string> out;
    for (const Shot& shot : shots) {
        out.push_back(shot.name);
    }
    return out;
}

// Throws out_of_range carrying the name, so a missing shot fails the test by name instead of
// dereferencing `end()`.
const Shot& find(const std::vector<Shot>& shots, const std::string& name) {
    const auto found =
        std::find_if(shots.begin(), shots.end(), [&](const Shot& s) { return s.name == name; });
    if (found == shots.end()) {
        throw std::out_of_range(name);
    }
    return *found;
}

// 23 looks in two appearances make 46 files, and the five single shots bring the total to 51.
TEST(ShotList, FiftyOneUniqueFilesInTheirOrder) {
    const std::vector<std::string> perLook{
        "popover-idle",
        "popover-recovered",
        "popover-standby",
        "popover-live-zoom",
        "popover-live-manual",
        "popover-ended",
        "popover-needs-setup",
        "popover-switches",
        "popover-nothing-pinned",
        "settings-stage",
        "settings-cues",
        "settings-backdrop",
        "settings-menuBar",
        "settings-switches",
        "settings-quiet",
        "settings-runSheets",
        "settings-updates",
        "settings-backdrop-gradient",
        "settings-backdrop-wallpaper",
        "settings-backdrop-picture",
        "settings-runSheets-empty",
        "settings-quiet-empty",
        "settings-stage-empty",
    };
    std::vector<std::string> expected;
    // All 23 light names come first, then all 23 dark ones, in the `perLook` order.
    for (const std::string look : {"light", "dark"}) {
        for (const std::string& name : perLook) {
            expected.push_back(name + "-" + look);
        }
    }
    // The five appearance-independent shots follow both looks.
    for (const char* name :
         {"overlay-countdown", "overlay-keyboard-lock", "overlay-spotlight", "backdrops", "menubar-glyphs"}) {
        expected.push_back(name);
    }

    const auto shots = Snapshotter::shots();
    EXPECT_EQ(names(shots), expected);
    // A set of 51 proves the expected names have no duplicates. Since the shot names equal them,
    // the files cannot overwrite each other.
    EXPECT_EQ(std::set<std::string>(expected.begin(), expected.end()).size(), 51u);

    // Each look draws in its own appearance; the faces shown once are dark.
    for (const Shot& shot : shots) {
        // Any name not ending in "-light" must be dark, which includes the five single shots.
        const bool light = shot.name.ends_with("-light");
        EXPECT_EQ(shot.scheme, light ? platform::ui::ColorScheme::light : platform::ui::ColorScheme::dark)
            << shot.name;
    }
}

// The state behind the rows that carry one, read from each row's store as it is when shot.
TEST(ShotList, EachRowsStoreIsInItsScriptedState) {
    const auto shots = Snapshotter::shots();
    // The fixed demo moment that recovered and switches times are measured from.
    const TimePoint demoNow = Harness::demoNow();
    // Pairs a shot name with checks run on that shot's own store.
    struct Row {
        std::string shot;
        std::function<void(const StageStore&)> check;
    };
    const std::vector<Row> rows{
        {"popover-standby-light",
         [](const StageStore& s) {
             EXPECT_FALSE(s.phase().isDark() || s.phase().isLive());
             // Standby is neither dark nor live, with the countdown at 2.
             EXPECT_EQ(s.countdown(), 2);
         }},
        {"popover-live-zoom-dark",
         [](const StageStore& s) {
             EXPECT_TRUE(s.phase().isLive());
             ASSERT_TRUE(s.show().source());
             EXPECT_EQ(s.show().source()->bundleID, "us.zoom.xos");
             EXPECT_TRUE(s.board().isOn(SwitchKind::muteMic));
             // Elapsed time must be within 60 s of 12 minutes, i.e. between 660 and 780 seconds.
             EXPECT_NEAR(*s.show().elapsed(), 12 * 60, 60);
         }},
        {"popover-live-manual-light",
         [](const StageStore& s) {
             EXPECT_TRUE(s.phase().isLive());
             EXPECT_TRUE(s.show().manual());
             EXPECT_EQ(s.settings().timeLimitMinutes, 30);
             EXPECT_DOUBLE_EQ(*s.show().elapsed(), 501);
             // Remaining is the 30-minute limit minus elapsed: 1800 − 501 = 1299 seconds.
             EXPECT_DOUBLE_EQ(*s.show().remaining(), 30 * 60 - 501);
             ASSERT_TRUE(s.show().current());
             EXPECT_EQ(s.show().current()->how, "Started with ⌃⌥⌘S");
             // The director has noticed the alert volume changed by hand.
             const auto& cues = s.show().current()->cues;
             // At least one cue for the alert volume must be recorded as left alone.
             EXPECT_TRUE(std::any_of(cues.begin(), cues.end(), [](const CueRecord& r) {
                 return r.key.kind == EffectKind::alertVolume && r.outcome == CueOutcome::leftAlone();
             }));
         }},
        {"popover-ended-dark",
         [](const StageStore& s) {
             EXPECT_TRUE(s.phase().isDark());
             ASSERT_TRUE(s.justEnded());
             EXPECT_EQ(s.justEnded()->reason, EndReason::captureEnded);
             EXPECT_EQ(s.justEnded()->leftAlone(), 1);
         }},
        {"popover-recovered-light",
         [demoNow](const StageStore& s) {
             ASSERT_TRUE(s.recovered());
             EXPECT_EQ(s.recovered()->reason, EndReason::recovered);
             // The recovered show started exactly one hour (3600 s) before the demo moment.
             EXPECT_EQ(s.recovered()->startedAt, subtractSeconds(demoNow, 3600));
             EXPECT_EQ(s.recovered()->leftAlone(), 1);
         }},
        {"popover-needs-setup-dark",
         [](const StageStore& s) {
             EXPECT_EQ(s.availability().at(EffectKind::doNotDisturb),
                       Availability::needsSetup(doNotDisturbNote));
             EXPECT_EQ(s.availability().at(EffectKind::dockAutohide),
                       Availability::needsPermission("Allow Corvelane to control System Events"));
             EXPECT_EQ(s.availability().at(EffectKind::keyboardLock),
                       Availability::needsPermission("Allow Corvelane in Accessibility"));
             EXPECT_TRUE(s.board().isOn(SwitchKind::keepAwake));
             EXPECT_TRUE(s.board().isOn(SwitchKind::darkMode));
         }},
        {"popover-switches-light",
         [demoNow](const StageStore& s) {
             EXPECT_EQ(s.route(), PopoverRoute::switches);
             for (const SwitchKind kind :
                  {SwitchKind::keepAwake, SwitchKind::spotlight, SwitchKind::hideDock}) {
                 EXPECT_TRUE(s.board().isOn(kind));
             }
             // This store's clock stands 840 s (14 minutes) past the demo moment.
             EXPECT_EQ(s.now(), addSeconds(demoNow, 840));
         }},
        {"popover-nothing-pinned-dark",
         [](const StageStore& s) {
             EXPECT_FALSE(s.settings().autoStart);
             EXPECT_TRUE(s.settings().pinnedSwitches().empty());
             EXPECT_TRUE(s.show().sheets().empty());
         }},
        {"settings-quiet-empty-light",
         [](const StageStore& s) {
             // The empty Quiet page uses entirely default settings, no sheets, and Do Not Disturb
             // still needing setup.
             EXPECT_EQ(s.settings(), StageSettings());
             EXPECT_TRUE(s.show().sheets().empty());
             EXPECT_EQ(s.availability().at(EffectKind::doNotDisturb),
                       Availability::needsSetup(doNotDisturbNote));
         }},
        {"settings-updates-dark", [](const StageStore& s) { EXPECT_TRUE(s.phase().isLive()); }},
    };
    for (const Row& row : rows) {
        // Failures inside `check` are reported with the shot name attached.
        SCOPED_TRACE(row.shot);
        // `find` throws if the row names no shot; otherwise the check runs on that shot's store.
        row.check(*find(shots, row.shot).store);
    }
}

// The three backdrop kinds are edits of the live settings store, kept for the images after them.
TEST(ShotList, BackdropKindsAreEditsThatLaterShotsKeep) {
    const auto shots = Snapshotter::shots();
    const Shot& tabs = find(shots, "settings-backdrop-light");
    EXPECT_EQ(tabs.tab, SettingsTab::backdrop);
    // Before any backdrop edit runs, the shared store holds the mesh kind.
    EXPECT_EQ(tabs.store->settings().backdropStyle.kind, BackdropStyle::Kind::mesh);
    using Kind = BackdropStyle::Kind;
    for (const auto& [name, kind] :
         {std::pair{"gradient", Kind::gradient}, std::pair{"wallpaper", Kind::wallpaper},
          std::pair{"picture", Kind::picture}}) {
        const Shot& shot = find(shots, std::string("settings-backdrop-") + name + "-light");
        // The three kind shots share the tab shot's store pointer rather than each having their
        // own.
        EXPECT_EQ(shot.store, tabs.store);
        EXPECT_EQ(shot.tab, SettingsTab::backdrop);
        // `prepare` edits the shared store, so each kind replaces the previous one and stays for
        // the shots after it.
        shot.prepare();
        EXPECT_EQ(tabs.store->settings().backdropStyle.kind, kind);
    }
    // The two empty light shots share a store, while light and dark each get their own.
    EXPECT_EQ(find(shots, "settings-runSheets-empty-light").store,
              find(shots, "settings-stage-empty-light").store);
    EXPECT_NE(find(shots, "settings-stage-empty-light").store,
              find(shots, "settings-stage-empty-dark").store);
}

} // namespace
} // namespace corvelane
