// An app made active brings its windows in front of the other apps' windows of their layer, as on
// a Mac: activated from outside, or coming forward when the active app hides or quits. During a
// show the backdrop follows it and stays directly behind its window, over a call app's window.
#include "Platform/Host/WindowServer.hpp"
#include "ShowChecks.hpp"

#include <csignal>
#include <gtest/gtest.h>

namespace corvelane {
namespace {

using platform::host::WindowRecord;
using testkit::LiveAppRig;

using platform::host::emulatedPID::mail;
using platform::host::emulatedPID::safari;
using platform::host::emulatedPID::slack;

// The normal (layer 0) windows on screen, front to back, as `corvelane-host list` prints them.
std::vector<WindowRecord> normalWindows(LiveAppRig& rig) {
    std::string output;
    if (rig.run(CORVELANE_HOST_TOOL, {"list"}, &output) != 0) {
        return {};
    }
    const auto state = platform::host::decodeState(nlohmann::json::parse(output));
    std::vector<WindowRecord> windows;
    for (const auto& window : state.windows) {
        if (window.layer == 0 && platform::host::isOnScreen(state, window)) {
            windows.push_back(window);
        }
    }
    return windows;
}

// Whether `pid` owns the frontmost normal window in the list, and the screen (kept as `shot`)
// draws that window over everything else of its layer, as the active app's.
::testing::AssertionResult frontmost(LiveAppRig& rig, std::int32_t pid, const std::string& shot) {
    const auto windows = normalWindows(rig);
    if (windows.empty() || windows.front().ownerPID != pid) {
        return ::testing::AssertionFailure()
               << "the frontmost normal window is "
               << (windows.empty() ? "none" : std::to_string(windows.front().ownerPID.value_or(0))) << "'s";
    }
    const auto picture = rig.screenshot(shot);
    if (!picture || !rig.closeButtonLit(*picture, *windows.front().bounds)) {
        return ::testing::AssertionFailure() << "its window is not drawn in front in " << shot;
    }
    return ::testing::AssertionSuccess();
}

// A window of the call app over the title bars of Safari's, Mail's and Slack's windows (a meeting
// window opening); the call app is not made active.
void callWindowOverTheOthers(LiveAppRig& rig) {
    rig.host({"window", "add", std::to_string(rig.callApp), "0", "30", "60", "800", "500"});
}

TEST(LiveAppActivate, TheAppMadeActiveHasTheFrontmostWindowOverACallWindow) {
    struct Step {
        std::string name;
        std::vector<std::string> command;
        std::int32_t front;
    };
    // Active last, most recent first: Safari, Mail, Slack, Finder.
    const std::vector<Step> steps = {
        {"activated from under Safari", {"app", "activate", std::to_string(mail)}, mail},
        {"activated from the back", {"app", "activate", std::to_string(slack)}, slack},
        {"the active app hides", {"app", "hide", std::to_string(slack)}, mail},
        {"the active app quits", {"app", "quit", std::to_string(mail)}, safari},
    };
    LiveAppRig rig;
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i].name);
        callWindowOverTheOthers(rig);
        rig.host(steps[i].command);
        EXPECT_TRUE(frontmost(rig, steps[i].front, "activate-step-" + std::to_string(i + 1) + ".png"));
    }
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

TEST(LiveAppActivate, DuringAShowTheBackdropStaysDirectlyBehindTheAppMadeActive) {
    LiveAppRig rig;
    ASSERT_TRUE(testkit::launchIntoAShow(rig)) << testkit::describe(rig);
    // Safari, in front when the show began, has the backdrop behind it; the call window opens over it.
    callWindowOverTheOthers(rig);
    rig.screenshot("activate-show-call-window-over-safari.png");
    const auto backdropBehind = [&](std::int32_t pid) {
        const auto windows = normalWindows(rig);
        return windows.size() >= 2 && windows[0].ownerPID == pid && windows[1].ownerPID == rig.pid();
    };
    const std::vector<std::pair<std::string, std::int32_t>> steps = {
        {"Safari, already active, activated again", safari},
        {"the call app activated", rig.callApp},
        {"Safari activated", safari},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const auto& [name, pid] = steps[i];
        SCOPED_TRACE(name);
        rig.host({"app", "activate", std::to_string(pid)});
        // The backdrop re-settles at once on an activation, and within a second in any case.
        EXPECT_TRUE(LiveAppRig::waitUntil([&] { return backdropBehind(pid); }, LiveAppRig::settleTime));
        EXPECT_TRUE(frontmost(rig, pid, "activate-show-step-" + std::to_string(i + 1) + ".png"));
    }
    rig.stopSharing();
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

} // namespace
} // namespace corvelane
