// Links and cues sent while the running copy is held still, as a long stall holds it: a sender
// that gave up waiting and said so left nothing to act on once the copy goes on; one that was
// answered had its request acted on. A script that retries after the failure acts once.
#include "LiveAppRig.hpp"
#include "ShowChecks.hpp"

#include <csignal>
#include <gtest/gtest.h>

namespace corvelane {
namespace {

using testkit::describe;
using testkit::LiveAppRig;
using testkit::showIsOnTheMac;

TEST(LiveAppHeldStill, OnlyTheSendersStillWaitingWhenTheCopyGoesOnHaveTheirRequestsActedOn) {
    LiveAppRig rig;
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    const std::vector<std::string> screenSaver = {"corvelane://switch/screenSaver"};
    const std::vector<std::string> toggle = {"--cue", "toggle"};
    rig.signal(SIGSTOP);
    // Until `count` more connections wait for the copy than when it was stopped.
    const int open = rig.connectionsToApp();
    const auto waiting = [&](int count) {
        return LiveAppRig::waitUntil([&] { return rig.connectionsToApp() == open + count; }, 60);
    };

    // Each of these would show: a second start of the screen saver, or a toggle of the show
    // that the retry below toggles back (or a run sheet, when both act).
    const auto link = rig.start(CORVELANE_APP, screenSaver);
    const auto cue = rig.start(CORVELANE_APP, toggle);
    const auto notification =
        rig.start(CORVELANE_HOST_TOOL, {"notify", "app.ostrel.corvelane.cue", "toggle"});
    ASSERT_TRUE(waiting(3));

    std::string said;
    EXPECT_EQ(rig.finish(link, &said, 60), 1);
    EXPECT_EQ(said, "Corvelane: the running app did not answer the link within 30 s.\n");
    EXPECT_EQ(rig.finish(cue, &said, 60), 1);
    EXPECT_EQ(said, "Corvelane: the running app did not answer the cue within 30 s.\n");
    EXPECT_EQ(rig.finish(notification, &said, 60), 1);
    EXPECT_EQ(said, "corvelane-host: notify: the running app did not answer the notification within 30 s\n");

    // The retries go once those gave up, the copy still held, so they have nearly all of their own
    // wait left for it when it goes on, however slowly a loaded machine acts on what came first.
    const auto linkAgain = rig.start(CORVELANE_APP, screenSaver);
    const auto cueAgain = rig.start(CORVELANE_APP, toggle);
    ASSERT_TRUE(waiting(5));
    rig.signal(SIGCONT);
    EXPECT_EQ(rig.finish(linkAgain, &said), 0) << said;
    EXPECT_EQ(rig.finish(cueAgain, &said), 0) << said;
    // Answered after the lines that came before them, so those are settled by now.
    EXPECT_EQ(rig.state().screenSaverStarts, 1);
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return showIsOnTheMac(rig); }, LiveAppRig::settleTime))
        << describe(rig);
    EXPECT_EQ(rig.runSheets().size(), 0u);

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

} // namespace
} // namespace corvelane
