// The app in front when the active one goes: quitting the app while it is active, however it
// ends, or hiding the active app brings the app active before it forward, so the next show or the
// Hide Other Apps switch keeps that app visible instead of hiding every app.
#include "LiveAppRig.hpp"

#include <csignal>
#include <gtest/gtest.h>

namespace corvelane {
namespace {

using testkit::LiveAppRig;

using platform::host::emulatedPID::finder;
using platform::host::emulatedPID::mail;
using platform::host::emulatedPID::safari;
using platform::host::emulatedPID::slack;

// The front app as `corvelane-host list` prints it; absent when it prints none.
std::optional<std::int32_t> listedFront(LiveAppRig& rig) {
    std::string output;
    if (rig.run(CORVELANE_HOST_TOOL, {"list"}, &output) != 0) {
        return std::nullopt;
    }
    const auto front = nlohmann::json::parse(output).value("frontPID", nlohmann::json());
    return front.is_number() ? std::optional(front.get<std::int32_t>()) : std::nullopt;
}

bool hidden(LiveAppRig& rig, std::int32_t pid) {
    const auto* app = rig.state().app(pid);
    return app != nullptr && app->hidden;
}

// Turns Hide Other Apps on and checks that `kept` alone of the Mac's apps stays visible, then
// turns it off again.
void hideOthersKeeps(LiveAppRig& rig, std::int32_t kept) {
    ASSERT_EQ(rig.run(CORVELANE_APP, {"corvelane://switch/hideOtherApps/on"}), 0);
    std::vector<std::int32_t> others;
    for (const auto pid : {finder, safari, mail, slack}) {
        if (pid != kept) {
            others.push_back(pid);
        }
    }
    EXPECT_TRUE(LiveAppRig::waitUntil(
        [&] { return std::all_of(others.begin(), others.end(), [&](auto pid) { return hidden(rig, pid); }); },
        LiveAppRig::settleTime));
    EXPECT_FALSE(hidden(rig, kept));
    ASSERT_EQ(rig.run(CORVELANE_APP, {"corvelane://switch/hideOtherApps/off"}), 0);
    EXPECT_TRUE(LiveAppRig::waitUntil(
        [&] {
            return std::none_of(others.begin(), others.end(), [&](auto pid) { return hidden(rig, pid); });
        },
        LiveAppRig::settleTime));
}

TEST(LiveAppFrontApp, QuittingWhileActiveLeavesTheAppActiveBeforeInFrontAndTheNextCopyKeepsIt) {
    struct Way {
        std::string name;
        std::function<void(LiveAppRig&)> quit;
        int status;
        std::int32_t before; // the app active before this one
    };
    const std::vector<Way> ways = {
        {"the Quit button",
         [](LiveAppRig& rig) {
             const auto quit = rig.waitForElement("button", "Quit Corvelane (puts everything back)");
             ASSERT_TRUE(quit);
             rig.clickOn(*quit);
         },
         0, mail},
        {"SIGTERM", [](LiveAppRig& rig) { rig.signal(SIGTERM); }, 0, slack},
        {"SIGKILL", [](LiveAppRig& rig) { rig.signal(SIGKILL); }, 128 + SIGKILL, safari},
    };
    LiveAppRig rig;
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        rig.host({"app", "activate", std::to_string(way.before)});
        // A click on the status item makes the app the active one, as on a Mac.
        const auto item = rig.statusItemFrame();
        ASSERT_TRUE(item);
        rig.clickOn(*item);
        ASSERT_TRUE(
            LiveAppRig::waitUntil([&] { return rig.state().frontPID == rig.pid(); }, LiveAppRig::settleTime));
        way.quit(rig);
        ASSERT_EQ(rig.waitForExit(), way.status);
        EXPECT_EQ(listedFront(rig), way.before);

        rig.launch();
        ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
        hideOthersKeeps(rig, way.before);
    }
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

TEST(LiveAppFrontApp, HidingTheActiveAppBringsTheAppActiveBeforeItForward) {
    LiveAppRig rig;
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    rig.host({"app", "activate", std::to_string(slack)});
    rig.host({"app", "activate", std::to_string(mail)});
    rig.host({"app", "hide", std::to_string(mail)});
    EXPECT_EQ(listedFront(rig), slack);
    rig.screenshot("front-app-after-hide.png");
    // Shown again, Mail stays behind; the running app heard of Slack, the app it shows from now.
    rig.host({"app", "unhide", std::to_string(mail)});
    EXPECT_EQ(listedFront(rig), slack);
    hideOthersKeeps(rig, slack);
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

} // namespace
} // namespace corvelane
