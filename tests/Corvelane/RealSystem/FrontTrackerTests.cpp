/*
 * Tests FrontTracker, which follows activations on the emulated host and remembers the pid and
 * bundle id of the last front app that is not this process. The fixture adds this app as an
 * accessory app, plus app 710, which has no bundle id. start() seeds from the current front app
 * unless that app is this one, and onChange is called as activations arrive. Activations made
 * through another Host on the same state file are seen once state is read, and a destroyed context
 * stops observing.
 */
#include "Corvelane/RealSystem/FrontTracker.hpp"
#include "Support/RealSystemFixture.hpp"

using namespace corvelane;
namespace pid = platform::host::emulatedPID;

namespace {

class FrontTrackerTest : public testkit::RealSystemTest {
protected:
    void SetUp() override {
        RealSystemTest::SetUp();
        host->change([this](auto& state) {
            state.apps.push_back({selfPID(), "app.ostrel.corvelane", "Corvelane", false,
                                  platform::host::ActivationPolicy::accessory, false, false});
            state.apps.push_back(
                {710, std::nullopt, "tool", false, platform::host::ActivationPolicy::regular, false, false});
        });
    }
};

} // namespace

TEST_F(FrontTrackerTest, RemembersTheLastOtherApp) {
    auto& tracker = *mac.frontTracker;
    int changes = 0;
    tracker.onChange = [&] { ++changes; };
    tracker.start();
    EXPECT_EQ(tracker.lastOtherBundleID, "com.apple.Safari"); // seeded from the front app
    EXPECT_EQ(tracker.lastOtherPID, pid::safari);

    host->activate(pid::mail);
    EXPECT_EQ(tracker.lastOtherBundleID, "com.apple.mail");
    // Bringing this app to the front must not overwrite the remembered app.
    host->activate(selfPID()); // this app's own window in front
    EXPECT_EQ(tracker.lastOtherBundleID, "com.apple.mail");
    EXPECT_EQ(tracker.lastOtherPID, pid::mail);
    host->activate(710); // no bundle id
    // A pid without a bundle id still replaces the remembered app and clears the bundle id instead
    // of keeping Mail's.
    EXPECT_EQ(tracker.lastOtherBundleID, std::nullopt);
    EXPECT_EQ(tracker.lastOtherPID, 710);
    EXPECT_EQ(changes, 3);
}

TEST_F(FrontTrackerTest, SeedsNothingWhenThisAppIsInFront) {
    host->change([this](auto& state) { state.frontPID = selfPID(); });
    auto& tracker = *mac.frontTracker;
    tracker.start();
    EXPECT_EQ(tracker.lastOtherPID, std::nullopt);
}

TEST_F(FrontTrackerTest, SeesActivationsMadeByAnotherProcess) {
    auto& tracker = *mac.frontTracker;
    tracker.start();
    // corvelane-host activates an app: only the state file changes.
    platform::host::Host::backedBy(stateFile)->activate(pid::slack);
    // Reading state is what picks up the changed file and delivers the activation to the tracker.
    host->state();
    EXPECT_EQ(tracker.lastOtherBundleID, "com.tinyspeck.slackmacgap");
}

TEST_F(FrontTrackerTest, AGoneTrackerStopsObserving) {
    int changes = 0;
    {
        MacContext gone(host);
        gone.frontTracker->onChange = [&] { ++changes; };
        gone.frontTracker->start();
        host->activate(pid::mail);
    }
    host->activate(pid::slack);
    // Only the activation made while the context existed is counted; the later one reaches no
    // observer.
    EXPECT_EQ(changes, 1);
}
