// Links arriving all at once at the running copy: every one written whole is acted on, and every
// sender told that its link arrived had it acted on. Each `extend` adds 15 minutes to the show
// started by hand, so the time left in the status item's title counts the extends.
#include "LiveAppRig.hpp"
#include "ShowChecks.hpp"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace corvelane {
namespace {

using testkit::LiveAppRig;
using testkit::showIsOnTheMac;

// The seconds the title shows (" m:ss" or " h:mm:ss"); absent when it shows none.
std::optional<double> titleSeconds(LiveAppRig& rig) {
    const std::string title = rig.listedStatusItem().value("title", "");
    double seconds = 0;
    std::size_t start = 1, parts = 0;
    while (title.size() > 1 && start <= title.size()) {
        const auto colon = std::min(title.find(':', start), title.size());
        seconds = seconds * 60 + std::stod(title.substr(start, colon - start));
        start = colon + 1;
        ++parts;
    }
    return parts >= 2 ? std::optional(seconds) : std::nullopt;
}

// The show's first extend set its end 15 minutes from then, each later one 15 minutes further,
// and less than 15 minutes have passed since: the time left, in quarter hours rounded up.
int extendsSeen(LiveAppRig& rig) {
    const auto left = titleSeconds(rig);
    return left ? static_cast<int>(std::ceil(*left / (15 * 60))) : -1;
}

// A show started by hand, live, with the title counting its time.
void startAShow(LiveAppRig& rig) {
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    ASSERT_EQ(rig.run(CORVELANE_APP, {"corvelane://start"}), 0);
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return showIsOnTheMac(rig) && titleSeconds(rig); }, 10));
}

// Until the title shows `expected` extends; what it shows last.
int waitForExtends(LiveAppRig& rig, int expected) {
    int seen = -1;
    LiveAppRig::waitUntil([&] { return (seen = extendsSeen(rig)) == expected; }, 30);
    return seen;
}

// A connection to the app's socket with `line` written whole; -1 when it could not be.
int connectAndWrite(const std::filesystem::path& socket, const std::string& line) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket.c_str());
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::send(fd, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The app's answer on the connection, waited for up to 30 s.
std::string answerOn(int fd) {
    std::string text;
    char byte = 0;
    pollfd readable{fd, POLLIN, 0};
    while (::poll(&readable, 1, 30000) > 0 && ::read(fd, &byte, 1) == 1 && byte != '\n') {
        text += byte;
    }
    return text;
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
