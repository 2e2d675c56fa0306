// Do Not Disturb from the bundle as a person starts it (no variable of ours): the shortcuts the
// user made are found and run by the tool that travels in the bundle, and the Quiet page's
// "Check again" finds shortcuts made while the app runs.
#include "Foundation/AtomicFile.hpp"
#include "LiveAppRig.hpp"
#include "ShowChecks.hpp"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <sstream>

namespace corvelane {
namespace {

using testkit::describe;
using testkit::LiveAppRig;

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

// The screen frame of the app's first element whose line starts with `role "label`, as assistive
// software reads it through corvelane-host.
std::optional<base::Rect> element(LiveAppRig& rig, const std::string& role, const std::string& label) {
    std::string output;
    if (rig.run(CORVELANE_HOST_TOOL, {"elements"}, &output) != 0) {
        return std::nullopt;
    }
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const auto start = line.find_first_not_of(' ');
        const auto frame = line.rfind(" (");
        double x = 0, y = 0, width = 0, height = 0;
        if (start != std::string::npos &&
            line.compare(start, role.size() + 2 + label.size(), role + " \"" + label) == 0 &&
            frame != std::string::npos &&
            std::sscanf(line.c_str() + frame, " (%lf,%lf %lfx%lf)", &x, &y, &width, &height) == 4) {
            return base::Rect(x, y, width, height);
        }
    }
    return std::nullopt;
}

std::optional<base::Rect> waitForElement(LiveAppRig& rig, const std::string& role, const std::string& label) {
    std::optional<base::Rect> found;
    LiveAppRig::waitUntil([&] { return (found = element(rig, role, label)).has_value(); }, 10);
    return found;
}

void clickOn(LiveAppRig& rig, const base::Rect& frame) {
    rig.host({"click", std::to_string(static_cast<int>(frame.midX())),
              std::to_string(static_cast<int>(frame.midY()))});
}

// ⌘, with the app in front opens the settings window, then its Quiet tab; false when the tab
// never shows.
bool openQuietPage(LiveAppRig& rig) {
    rig.host({"app", "activate", std::to_string(rig.pid())});
    rig.host({"key", "cmd+,"});
    const auto tab = waitForElement(rig, "tab", "Quiet");
    if (tab) {
        clickOn(rig, *tab);
    }
    return tab.has_value();
}

// Each run sheet record of that kind: its outcome's case.
std::vector<std::string> outcomesOf(const nlohmann::json& records, const std::string& kind) {
    std::vector<std::string> outcomes;
    for (const auto& record : records) {
        if (record["key"]["kind"] == kind) {
            outcomes.push_back(record["outcome"].begin().key());
        }
    }
    return outcomes;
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
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return rig.state().doNotDisturb; }, 10)) << describe(rig);
    rig.stopSharing();
    ASSERT_TRUE(
        LiveAppRig::waitUntil([&] { return !rig.state().doNotDisturb && rig.userVisible() == before; }, 10))
        << rig.userVisible().dump(1);

    nlohmann::json sheets;
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return (sheets = rig.runSheets()).size() == 1; }, 10));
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

    ASSERT_TRUE(openQuietPage(rig));
    ASSERT_TRUE(waitForElement(rig, "text", "Not set up yet"));

    rig.host({"shortcut", "add", "Corvelane Quiet On", "--sets", "on", "--prints", "previous-focus"});
    rig.host({"shortcut", "add", "Corvelane Quiet Off", "--sets", "off"});
    EXPECT_FALSE(element(rig, "text", "Ready")); // found only when asked to look again
    const auto checkAgain = element(rig, "button", "Check again");
    ASSERT_TRUE(checkAgain);
    clickOn(rig, *checkAgain);
    EXPECT_TRUE(waitForElement(rig, "text", "Ready"));
    EXPECT_TRUE(element(rig, "text", "Both shortcuts were found."));
    EXPECT_FALSE(element(rig, "text", "Not set up yet"));

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

TEST(LiveAppQuiet, OpenShortcutsBringsTheShortcutsAppToTheFrontWithItsWindow) {
    LiveAppRig rig;
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    ASSERT_TRUE(openQuietPage(rig));
    const auto open = waitForElement(rig, "button", "Open Shortcuts");
    ASSERT_TRUE(open);
    clickOn(rig, *open);

    // The Shortcuts app runs, in front, its window in front of the settings window.
    const auto shortcutsApp = [&]() -> const platform::host::AppRecord* {
        for (const auto& app : rig.state().apps) {
            if (app.bundleID == "com.apple.shortcuts") {
                return &app;
            }
        }
        return nullptr;
    };
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return shortcutsApp() != nullptr; }, 10));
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
    rig.host({"screenshot", (std::filesystem::path(SCREEN_GALLERY_DIR) / "live-shortcuts-app.png").string()});

    // Pressed again, the same app comes forward again; no second copy starts.
    rig.host({"app", "activate", std::to_string(rig.pid())});
    clickOn(rig, *open);
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return rig.state().frontPID == pid; }, 10));
    const auto apps = rig.state().apps; // one reading: the app may write the file meanwhile
    EXPECT_EQ(std::count_if(apps.begin(), apps.end(),
                            [](const auto& app) { return app.bundleID == "com.apple.shortcuts"; }),
              1);

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

} // namespace
} // namespace corvelane
