// Links and cues that reach the app at the edges of its life: sent while it is still starting,
// they are acted on once it is live, each once; a line cut off before its newline is never one.
#include "LiveAppRig.hpp"
#include "RawSocket.hpp"
#include "ShowChecks.hpp"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace corvelane {
namespace {

using testkit::answerOn;
using testkit::connectAndWrite;
using testkit::describe;
using testkit::extendsSeen;
using testkit::LiveAppRig;
using testkit::showIsOnTheMac;

// Until the copy launched last holds its runtime folder, its socket open beside the lock.
bool tookItsRuntimeFolder(LiveAppRig& rig) {
    return LiveAppRig::waitUntil([&] { return std::filesystem::exists(rig.appSocket()); },
                                 LiveAppRig::settleTime);
}

// Whether the app has registered its hotkeys, the last step of going live.
bool hasGoneLive(LiveAppRig& rig) {
    const auto& keys = rig.state().hotKeys;
    return std::any_of(keys.begin(), keys.end(), [&](const auto& key) { return key.ownerPID == rig.pid(); });
}

TEST(LiveAppStartUp, AStartSentAsTheAppStartsStartsTheShowOnceItIsLive) {
    const std::vector<std::vector<std::string>> senders = {{"corvelane://start"}, {"--cue", "start"}};
    for (const auto& arguments : senders) {
        LiveAppRig rig;
        rig.launch();
        // As a script does it: the app started, and the next command 0.1 s later. A copy still
        // loading its libraries cannot be found by anyone yet (on a busy machine that takes longer),
        // so the sender goes once the copy holds its runtime folder, long before it is live.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_TRUE(tookItsRuntimeFolder(rig));
        std::string output;
        EXPECT_EQ(rig.run(CORVELANE_APP, arguments, &output), 0) << arguments.back() << ": " << output;
        EXPECT_EQ(output, "");
        EXPECT_TRUE(LiveAppRig::waitUntil([&] { return showIsOnTheMac(rig); }, LiveAppRig::settleTime))
            << describe(rig);
        rig.signal(SIGTERM);
        EXPECT_EQ(rig.waitForExit(), 0);
    }
}

TEST(LiveAppStartUp, EveryLinkOfABurstSentAsTheAppStartsIsActedOnOnce) {
    LiveAppRig rig;
    rig.launch();
    // Held still once it has taken its runtime folder, so that all is sent while it starts.
    ASSERT_TRUE(tookItsRuntimeFolder(rig));
    rig.signal(SIGSTOP);
    EXPECT_FALSE(hasGoneLive(rig));
    // The start is in the app's queue before any extend: the title then counts the extends.
    const int start = connectAndWrite(rig.appSocket(), "url corvelane://start\n");
    ASSERT_GE(start, 0);
    std::thread resume([&] {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        rig.signal(SIGCONT);
    });
    constexpr int senders = 20;
    std::vector<std::string> said;
    const auto statuses = rig.runAtOnce(CORVELANE_APP, {"corvelane://extend"}, senders, &said);
    resume.join();
    EXPECT_EQ(answerOn(start), "ok");
    ::close(start);
    // Each is answered, unless a loaded machine keeps the starting app from answering within the
    // sender's 30 s, which the sender then says; any other end fails. Of those, only one the app
    // took just as its wait ended may have been acted on all the same. On an idle machine all
    // arrive, so the count is exact there.
    int arrived = 0;
    for (int i = 0; i < senders; ++i) {
        if (statuses[i] == 0) {
            ++arrived;
        } else {
            EXPECT_EQ(said[i], "Corvelane: the running app did not answer the link within 30 s.\n")
                << "status " << statuses[i];
        }
    }
    int seen = -1;
    EXPECT_TRUE(
        LiveAppRig::waitUntil([&] { return (seen = extendsSeen(rig)) >= arrived; }, LiveAppRig::settleTime))
        << seen;
    EXPECT_LE(seen, senders);
    EXPECT_TRUE(showIsOnTheMac(rig)) << describe(rig);
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

TEST(LiveAppStartUp, OnlyALineEndedByItsNewlineIsARequest) {
    LiveAppRig rig;
    ASSERT_TRUE(testkit::launchIntoAShow(rig));
    // An unknown word toggles the show: cut off before its newline, `ext` must not stop it.
    const int cut = connectAndWrite(rig.appSocket(), "url corvelane://ext");
    ASSERT_GE(cut, 0);
    ::shutdown(cut, SHUT_WR);
    EXPECT_EQ(answerOn(cut), "");
    ::close(cut);
    // A whole line after it is answered, so the cut one has been dropped by then.
    EXPECT_EQ(rig.run(CORVELANE_APP, {"corvelane://extend"}), 0);
    EXPECT_TRUE(showIsOnTheMac(rig)) << describe(rig);
    EXPECT_EQ(rig.runSheets().size(), 0u);

    const int whole = connectAndWrite(rig.appSocket(), "url corvelane://ext\n");
    ASSERT_GE(whole, 0);
    ::shutdown(whole, SHUT_WR);
    EXPECT_EQ(answerOn(whole), "ok");
    ::close(whole);
    EXPECT_EQ(testkit::sheetNumber(rig, 1)["reason"], "stopped");
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

} // namespace
} // namespace corvelane
