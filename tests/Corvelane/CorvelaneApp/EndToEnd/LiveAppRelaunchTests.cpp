// A copy killed and started again at once, as a script or a crash reporter would, before the killed
// one is reaped or even gone: the new copy runs, and keeps nothing of the old one on the Mac.
#include "Foundation/AtomicFile.hpp"
#include "LiveAppRig.hpp"
#include "ShowChecks.hpp"

#include <csignal>
#include <gtest/gtest.h>

namespace corvelane {
namespace {

using testkit::LiveAppRig;
using testkit::showIsOnTheMac;

// The window list as the running copy last wrote it, read straight from the file (a host loaded
// here would drop what ended processes held, and so hide the fault).
std::vector<platform::host::WindowRecord> windowsOnFile(const std::filesystem::path& file) {
    const auto text = base::readWholeFile(file);
    return text ? platform::host::decodeState(nlohmann::json::parse(*text)).windows
                : std::vector<platform::host::WindowRecord>{};
}

TEST(LiveAppRelaunch, AKilledCopysWindowsAreGoneFromTheNextCopysScreen) {
    LiveAppRig rig;
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    rig.startSharing();
    for (int round = 1; round <= 4; ++round) {
        ASSERT_TRUE(LiveAppRig::waitUntil([&] { return showIsOnTheMac(rig); }, LiveAppRig::settleTime))
            << "round " << round;
        const pid_t killed = rig.pid();
        rig.signal(SIGKILL);
        rig.launch();
        // Its hot keys too: a combination the killed copy held must not count as another app's.
        const bool live = rig.waitUntilLive(rig.pid());
        rig.reap(killed);
        EXPECT_TRUE(live) << "round " << round;
        // The show goes on in the new copy; its panels are the only ones of this app.
        EXPECT_TRUE(LiveAppRig::waitUntil([&] { return showIsOnTheMac(rig); }, LiveAppRig::settleTime))
            << "round " << round;
        for (const auto& window : windowsOnFile(rig.stateFile())) {
            EXPECT_FALSE(window.realProcess && window.ownerPID != rig.pid())
                << "round " << round << ": window " << window.number << " of "
                << window.ownerName.value_or("?") << " (pid " << window.ownerPID.value_or(0) << ")";
        }
        if (::testing::Test::HasFailure()) {
            break;
        }
    }
    rig.stopSharing();
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

// A launch finds the copy held still, as a loaded machine may hold one just killed: it waits on
// the copy's socket, and once the copy is killed with that connection still waiting there, the
// launch runs in its place rather than quitting as a second copy.
TEST(LiveAppRelaunch, ALaunchThatFindsTheCopyEndingRunsInItsPlace) {
    LiveAppRig rig;
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    const int open = rig.connectionsToApp();
    rig.signal(SIGSTOP);
    const auto next = rig.start(CORVELANE_APP, {});
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return rig.connectionsToApp() > open; }, LiveAppRig::settleTime));
    rig.signal(SIGKILL);
    EXPECT_EQ(rig.waitForExit(), 128 + SIGKILL);
    EXPECT_TRUE(rig.waitUntilLive(next.pid));
    ::kill(next.pid, SIGTERM);
    std::string output;
    EXPECT_EQ(rig.finish(next, &output), 0) << output;
}

} // namespace
} // namespace corvelane
