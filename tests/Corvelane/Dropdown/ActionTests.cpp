// Every control of the dropdown reaches the store: a click through the driver, then the store's state.
#include "DropdownScenes.hpp"

#include <gtest/gtest.h>

namespace corvelane {
namespace {

using namespace testkit;

// A live store (its rig records what reaches the app around it) with nothing to announce.
Scene quietLive() {
    // The rig goes back in Scene.keep, so its recording services outlive this call and services()
    // can still read them.
    auto rig = std::make_shared<LiveRig>();
    auto store = rig->make();
    // Starting on the quiet tab lets the Settings case show that the tab is kept, while Run sheets
    // must move off it.
    store->setSettingsTab(SettingsTab::quiet);
    return {store, rig};
}

// Casts Scene.keep back to LiveRig unchecked, so only scenes built on a LiveRig, such as
// quietLive, may be passed.
const RecordingLiveServices& services(const Scene& scene) {
    return *std::static_pointer_cast<LiveRig>(scene.keep)->services;
}

TEST(DropdownActions, EachControlReachesTheStore) {
    struct Case {
        const char* control;
        std::function<Scene()> scene;
        std::function<void(const Scene&)> check;
    };
    // A label may repeat: Settings opens the cues tab over a hotkey problem but keeps the quiet
    // tab in a quiet live store. For +15 min, the scene has a 30-minute limit and has run 501 s.
    // That leaves 1800 − 501 = 1299 s, and the click adds 900, giving 2199.
    const Case cases[] = {
        {"Raise the Curtain, ⌃⌥⌘S", darkWithPlan,
         [](const Scene& s) {
             // The demo settings count down first.
             EXPECT_EQ(s.store->countdown(), 3);
             // Running the demo on by the countdown's 3 lets the show go live, so current() is
             // set.
             s.store->demoAdvance(3, 1);
             // An ASSERT inside the check lambda returns only from the lambda, so the dereference
             // below is skipped but later cases still run.
             ASSERT_TRUE(s.store->show().current());
             EXPECT_EQ(s.store->show().current()->how, "Started from the menu");
         }},
        {"Cancel", standbyAtThree,
         [](const Scene& s) {
             EXPECT_TRUE(s.store->phase().isDark());
             // Cancelling during standby both returns the phase to dark and clears the countdown.
             EXPECT_FALSE(s.store->countdown());
         }},
        {"Bring It Down", liveWithRecords,
         [](const Scene& s) {
             EXPECT_TRUE(s.store->phase().isDark());
             // The front run sheet must record the stop as its reason.
             EXPECT_EQ(s.store->show().sheets().front().reason, EndReason::stopped);
         }},
        {"+15 min", liveWithTimeLimit,
         [](const Scene& s) { EXPECT_EQ(s.store->show().remaining(), 30 * 60 - 501 + 15 * 60); }},
        {"Hide Dock", darkWithPlan,
         [](const Scene& s) { EXPECT_TRUE(s.store->board().isOn(SwitchKind::hideDock)); }},
        {"Mute Microphone", liveWithRecords,
         [](const Scene& s) { EXPECT_FALSE(s.store->board().isOn(SwitchKind::muteMic)); }},
        {"Hide the Dock", darkWithPlan,
         [](const Scene& s) { EXPECT_FALSE(s.store->settings().plan.hideDock); }},
        {"Dark Mode", darkWithPlan, [](const Scene& s) { EXPECT_TRUE(s.store->settings().plan.darkMode); }},
        {"Remove recording resolution", darkWithPlan,
         [](const Scene& s) { EXPECT_FALSE(s.store->settings().plan.resolution); }},
        {"Edit…", darkWithPlan,
         [](const Scene& s) { EXPECT_EQ(s.store->settingsTab(), SettingsTab::stage); }},
        {"Run sheet", recoveredAtLaunch,
         [](const Scene& s) { EXPECT_EQ(s.store->settingsTab(), SettingsTab::runSheets); }},
        {"Details", justEndedLeftAlone,
         [](const Scene& s) { EXPECT_EQ(s.store->settingsTab(), SettingsTab::runSheets); }},
        {"Settings", hotkeyProblem,
         [](const Scene& s) { EXPECT_EQ(s.store->settingsTab(), SettingsTab::cues); }},
        {"Run sheets", quietLive,
         [](const Scene& s) {
             EXPECT_EQ(s.store->settingsTab(), SettingsTab::runSheets);
             // Opening the run sheets also asks the app for the settings window, recorded once by
             // the rig's services.
             EXPECT_EQ(services(s).count("showSettingsWindow"), 1);
         }},
        {"Settings", quietLive,
         [](const Scene& s) {
             EXPECT_EQ(s.store->settingsTab(), SettingsTab::quiet) << "the tab last shown stays";
             // Settings both closes the dropdown and shows the window, each recorded exactly once.
             EXPECT_EQ(services(s).count("closeDropdown"), 1);
             EXPECT_EQ(services(s).count("showSettingsWindow"), 1);
         }},
        {"Quit Corvelane (puts everything back)", quietLive,
         [](const Scene& s) { EXPECT_EQ(services(s).count("terminate"), 1); }},
    };
    // Each case builds its scene and its Dropdown afresh, so no store state carries from one case
    // to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        const Scene scene = c.scene();
        Dropdown dropdown(scene.store);
        // An ASSERT failing here leaves the test body, so the remaining cases are not run.
        ASSERT_TRUE(dropdown.click(c.control));
        c.check(scene);
    }
}

} // namespace
} // namespace corvelane
