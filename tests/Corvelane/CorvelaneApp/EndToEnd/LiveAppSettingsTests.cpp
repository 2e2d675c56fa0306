// The settings window of the built app on its emulated screen: opened from the app's menu, a switch
// clicked there is saved at once and the next show follows it.
#include "CorvelaneCore/Stage/SettingsFile.hpp"
#include "LiveAppRig.hpp"
#include "ShowChecks.hpp"

#include <csignal>
#include <gtest/gtest.h>

namespace corvelane {
namespace {

using testkit::describe;
using testkit::LiveAppRig;

// The app's 660-wide settings window on screen (a title bar over 660 × 660 of tabs).
std::optional<base::Rect> settingsWindow(LiveAppRig& rig) {
    for (const auto& window : rig.state().windows) {
        if (window.ownerPID == rig.pid() && window.layer == 0 && window.bounds &&
            window.bounds->width() == 660) {
            return window.bounds;
        }
    }
    return std::nullopt;
}

TEST(LiveAppSettings, ASwitchClickedInTheSettingsWindowIsSavedAndTheShowFollowsIt) {
    LiveAppRig rig;
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));

    // ⌘, with the app in front opens the window on its first tab, the Stage page.
    rig.host({"app", "activate", std::to_string(rig.pid())});
    rig.host({"key", "cmd+,"});
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return settingsWindow(rig).has_value(); }, 10));
    const auto window = *settingsWindow(rig);
    EXPECT_EQ(window.height(), 688);

    // The Dark Mode switch, the last row of "Clear the Stage".
    const auto x = static_cast<int>(window.minX() + 604);
    const auto y = static_cast<int>(window.minY() + 487);
    rig.host({"click", std::to_string(x), std::to_string(y)});
    const auto settingsFile = rig.support() / "settings.json";
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return !SettingsFile::load(settingsFile).plan.darkMode; }, 10));
    const auto saved = SettingsFile::load(settingsFile);
    EXPECT_TRUE(saved.plan.hideDesktopIcons && saved.plan.hideDock && saved.plan.keepAwake);

    rig.startSharing();
    ASSERT_TRUE(LiveAppRig::waitUntil(
        [&] {
            auto changes = testkit::showChanges(rig);
            return changes["dock hidden"] && changes["desktop covered"] && changes["kept awake"];
        },
        10))
        << describe(rig);
    EXPECT_FALSE(testkit::showChanges(rig)["dark mode"]);

    rig.stopSharing();
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

} // namespace
} // namespace corvelane
