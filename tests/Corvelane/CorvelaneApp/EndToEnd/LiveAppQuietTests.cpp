// Do Not Disturb from the bundle as a person starts it (no variable of ours): the shortcuts the
// user made are found and run by the tool that travels in the bundle, and the Quiet page's
// "Check again" finds shortcuts made while the app runs.
#include "Foundation/AtomicFile.hpp"
#include "LiveAppRig.hpp"
#include "ShowChecks.hpp"

#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <sstream>

namespace corvelane {
namespace {

using testkit::describe;
using testkit::LiveAppRig;
using testkit::outcomesOf;

// The variables the running app was started with.
std::vector<std::string> environmentOf(pid_t pid) {
    const auto text = base::readWholeFile("/proc/" + std::to_string(pid) + "/environ").value_or("");
    std::vector<std::string> variables;
    std::istringstream entries(text);
    for (std::string entry; std::getline(entries, entry, '\0');) {
        variables.push_back(entry);
    }
    return variables;
}

TEST(LiveAppQuiet, AShareTurnsDoNotDisturbOnThroughTheShortcutsAndItsEndTurnsItOff) {
    LiveAppRig rig;
    const auto before = rig.userVisible();
    ASSERT_FALSE(rig.state().doNotDisturb);
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    for (const auto& variable : environmentOf(rig.pid())) {
        EXPECT_NE(variable.rfind("CORVELANE_", 0), 0u) << variable;
        EXPECT_NE(variable.rfind("DISPLAY=", 0), 0u) << variable;
    }

    rig.startSharing();
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return rig.state().doNotDisturb; }, LiveAppRig::settleTime))
        << describe(rig);
    rig.stopSharing();
    ASSERT_TRUE(LiveAppRig::waitUntil(
        [&] { return !rig.state().doNotDisturb && rig.userVisible() == before; }, LiveAppRig::settleTime))
        << rig.userVisible().dump(1);

    nlohmann::json sheets;
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return (sheets = rig.runSheets()).size() == 1; },
                                      LiveAppRig::settleTime));
    EXPECT_EQ(outcomesOf(sheets[0]["cues"], "doNotDisturb"), std::vector<std::string>{"applied"})
        << sheets[0].dump(1);
    EXPECT_EQ(outcomesOf(sheets[0]["strike"], "doNotDisturb"), std::vector<std::string>{"restored"})
        << sheets[0].dump(1);

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

TEST(LiveAppQuiet, CheckAgainOnTheQuietPageFindsShortcutsMadeWhileTheAppRuns) {
    LiveAppRig rig;
    rig.host({"shortcut", "remove", "Corvelane Quiet On"});
    rig.host({"shortcut", "remove", "Corvelane Quiet Off"});
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));

    // The settings window's Quiet tab shows the state row.
    ASSERT_TRUE(rig.openSettingsOn("Quiet"));
    ASSERT_TRUE(rig.waitForElement("text", "Not set up yet"));

    rig.host({"shortcut", "add", "Corvelane Quiet On", "--sets", "on", "--prints", "previous-focus"});
    rig.host({"shortcut", "add", "Corvelane Quiet Off", "--sets", "off"});
    EXPECT_FALSE(rig.element("text", "Ready")); // found only when asked to look again
    const auto checkAgain = rig.element("button", "Check again");
    ASSERT_TRUE(checkAgain);
    rig.clickOn(*checkAgain);
    EXPECT_TRUE(rig.waitForElement("text", "Ready"));
    EXPECT_TRUE(rig.element("text", "Both shortcuts were found."));
    EXPECT_FALSE(rig.element("text", "Not set up yet"));

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

TEST(LiveAppQuiet, OpenShortcutsBringsTheShortcutsAppToTheFrontWithItsWindow) {
    LiveAppRig rig;
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    ASSERT_TRUE(rig.openSettingsOn("Quiet"));
    const auto open = rig.waitForElement("button", "Open Shortcuts");
    ASSERT_TRUE(open);
    rig.clickOn(*open);

    // The Shortcuts app runs, in front, its window in front of the settings window.
    const auto shortcutsApp = [&]() -> const platform::host::AppRecord* {
        for (const auto& app : rig.state().apps) {
            if (app.bundleID == "com.apple.shortcuts") {
                return &app;
            }
        }
        return nullptr;
    };
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return shortcutsApp() != nullptr; }, LiveAppRig::settleTime));
    const std::int32_t pid = shortcutsApp()->pid;
    EXPECT_EQ(rig.state().frontPID, pid);
    const platform::host::WindowRecord* front = nullptr;
    for (const auto& window : rig.state().windows) {
        if (window.layer.value_or(0) == 0) {
            front = &window;
            break;
        }
    }
    ASSERT_TRUE(front);
    EXPECT_EQ(front->ownerPID, pid);
    EXPECT_EQ(front->ownerName, "Shortcuts");
    // Its window lists the Mac's two shortcuts (a picture for a person to look at).
    rig.screenshot("live-shortcuts-app.png");

    // Pressed again, the same app comes forward again; no second copy starts.
    rig.host({"app", "activate", std::to_string(rig.pid())});
    rig.clickOn(*open);
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return rig.state().frontPID == pid; }, LiveAppRig::settleTime));
    const auto apps = rig.state().apps; // one reading: the app may write the file meanwhile
    EXPECT_EQ(std::count_if(apps.begin(), apps.end(),
                            [](const auto& app) { return app.bundleID == "com.apple.shortcuts"; }),
              1);

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

} // namespace
} // namespace corvelane
