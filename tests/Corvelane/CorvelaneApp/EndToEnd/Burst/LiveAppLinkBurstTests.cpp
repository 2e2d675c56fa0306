// Links arriving all at once at the running copy: every one written whole is acted on, and every
// sender told that its link arrived had it acted on. Each `extend` adds 15 minutes to the show
// started by hand, so the time left in the status item's title counts the extends.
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
using testkit::LiveAppRig;
using testkit::showIsOnTheMac;
using testkit::titleSeconds;
using testkit::waitForExtends;

// A show started by hand, live, with the title counting its time.
void startAShow(LiveAppRig& rig) {
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    ASSERT_EQ(rig.run(CORVELANE_APP, {"corvelane://start"}), 0);
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return showIsOnTheMac(rig) && titleSeconds(rig); }, 10));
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

TEST(LiveAppLinkBurst, AsManyExtendsAsLinkProcessesThatSaidTheirLinkArrived) {
    LiveAppRig rig;
    startAShow(rig);

    const auto statuses = rig.runAtOnce(CORVELANE_APP, {"corvelane://extend"}, 200);
    const auto arrived = static_cast<int>(std::count(statuses.begin(), statuses.end(), 0));
    // Any other status is 1, with the sentence that says the link did not get through.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 1), static_cast<long>(statuses.size()) - arrived);
    std::printf("%d of %zu links said they arrived\n", arrived, statuses.size());
    EXPECT_GT(arrived, 0);
    EXPECT_EQ(waitForExtends(rig, arrived), arrived);
    // One more, answered after every line that came before it: none of those acts later.
    EXPECT_EQ(rig.run(CORVELANE_APP, {"corvelane://extend"}), 0);
    EXPECT_EQ(waitForExtends(rig, arrived + 1), arrived + 1);

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

} // namespace
} // namespace corvelane
