// Links arriving all at once at the running copy: every one written whole is acted on, and every
// sender told that its link arrived had it acted on. Each `extend` adds 15 minutes to the show
// started by hand, so the time left in the status item's title counts the extends. Links sent
// all at once with no copy running start one copy, and each reaches it.
#include "LiveAppRig.hpp"
#include "RawSocket.hpp"
#include "ShowChecks.hpp"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

namespace corvelane {
namespace {

using testkit::answerOn;
using testkit::connectAndWrite;
using testkit::extendsSeen;
using testkit::glyphs;
using testkit::LiveAppRig;
using testkit::showIsOnTheMac;
using testkit::titleSeconds;
using testkit::waitForExtends;

// A show started by hand, live, with the title counting its time.
void startAShow(LiveAppRig& rig) {
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    ASSERT_EQ(rig.run(CORVELANE_APP, {"corvelane://start"}), 0);
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return showIsOnTheMac(rig) && titleSeconds(rig); },
                                      LiveAppRig::settleTime));
}

TEST(LiveAppLinkBurst, EveryLineOfAThousandConnectionsAtOnceIsActedOn) {
    LiveAppRig rig;
    startAShow(rig);

    // All connected and written before any answer is read; each stays open meanwhile.
    constexpr int count = 1000;
    std::vector<int> connections;
    for (int i = 0; i < count; ++i) {
        connections.push_back(connectAndWrite(rig.appSocket(), "url corvelane://extend\n"));
    }
    const auto written =
        std::count_if(connections.begin(), connections.end(), [](int fd) { return fd >= 0; });
    int answered = 0;
    for (const int fd : connections) {
        if (fd >= 0) {
            answered += answerOn(fd) == "ok" ? 1 : 0;
            ::close(fd);
        }
    }
    EXPECT_EQ(written, count);
    EXPECT_EQ(answered, count);
    EXPECT_EQ(waitForExtends(rig, count), count);

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

TEST(LiveAppLinkBurst, EachLinkProcessThatSaidItsLinkArrivedHadItActedOn) {
    LiveAppRig rig;
    startAShow(rig);

    constexpr int count = 200;
    const auto statuses = rig.runAtOnce(CORVELANE_APP, {"corvelane://extend"}, count);
    const auto arrived = static_cast<int>(std::count(statuses.begin(), statuses.end(), 0));
    // Any other status is 1, with the sentence that says the link did not get through.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 1), static_cast<long>(statuses.size()) - arrived);
    std::printf("%d of %zu links said they arrived\n", arrived, statuses.size());
    EXPECT_GT(arrived, 0);
    // One more, answered after every line that came before it: each of those is acted on or
    // dropped by then.
    EXPECT_EQ(rig.run(CORVELANE_APP, {"corvelane://extend"}), 0);
    // A loaded machine may keep some senders waiting past their 30 s: of those, only one the app
    // took just as its wait ended may have been acted on all the same.
    const int gaveUp = count - arrived;
    int seen = -1;
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return (seen = extendsSeen(rig)) >= arrived + 1; },
                                      LiveAppRig::settleTime))
        << seen;
    EXPECT_LE(seen, arrived + 1 + gaveUp);

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

// The copy among `children` whose glyph is in the menu bar; -1 when none has gone live in 2 minutes.
pid_t liveCopyAmong(LiveAppRig& rig, const std::vector<LiveAppRig::Child>& children) {
    pid_t live = -1;
    LiveAppRig::waitUntil(
        [&] {
            for (const auto& glyph : glyphs(rig)) {
                const pid_t owner = glyph.value("ownerPID", -1);
                if (std::any_of(children.begin(), children.end(),
                                [owner](const auto& c) { return c.pid == owner; })) {
                    live = owner;
                }
            }
            return live > 0;
        },
        120);
    return live;
}

// Twenty links with no copy running, all on one CPU: each starts a copy, one of them goes live, and
// the others hand it their links at whatever moment of its start they find it in. Every link is
// acted on once, so the screen saver starts twenty times, and every sender ends with 0 (the copy
// that went live once it is told to quit).
TEST(LiveAppLinkBurst, TwentyLinksSentWithNoCopyRunningAreEachActedOnOnce) {
    LiveAppRig rig;
    constexpr int senders = 20;
    for (int burst = 1; burst <= 5 && !::testing::Test::HasFailure(); ++burst) {
        SCOPED_TRACE("burst " + std::to_string(burst));
        const auto startsBefore = rig.state().screenSaverStarts;
        std::vector<LiveAppRig::Child> children;
        for (int i = 0; i < senders; ++i) {
            children.push_back(
                rig.start("/usr/bin/taskset", {"-c", "0", CORVELANE_APP, "corvelane://switch/screenSaver"}));
        }
        const pid_t live = liveCopyAmong(rig, children);
        if (live < 0) {
            for (const auto& child : children) {
                ::kill(child.pid, SIGKILL);
                rig.finish(child);
            }
            ADD_FAILURE() << "no copy went live";
            break;
        }
        // The others end by themselves; the live copy once the links are acted on, or are not.
        std::partition(children.begin(), children.end(), [live](const auto& c) { return c.pid != live; });
        std::vector<int> statuses;
        std::string said;
        for (const auto& child : children) {
            if (child.pid == live) {
                EXPECT_TRUE(LiveAppRig::waitUntil(
                    [&] { return rig.state().screenSaverStarts == startsBefore + senders; }, 30))
                    << rig.state().screenSaverStarts - startsBefore << " starts";
                ::kill(live, SIGTERM);
            }
            std::string output;
            statuses.push_back(rig.finish(child, &output, 600));
            said += output;
        }
        EXPECT_EQ(statuses, std::vector<int>(senders, 0)) << said;
        EXPECT_EQ(said.find("another session"), std::string::npos) << said;
    }
}

} // namespace
} // namespace corvelane
