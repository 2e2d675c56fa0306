/*
 * Tests WindowList against the emulated host. windows() keeps the host's order, drops windows that
 * lack a layer, bounds or owner pid, and leaves out the windows of hidden or terminated apps.
 * bundleID() caches ids per pid up to a size limit, and frontWindowNumber() picks an owner's first
 * layer-0 window. snapshot() gathers windows, running bundle ids and numbered displays, and asks
 * about the mic and camera only when calls count as sharing. The fixture starts with no windows
 * and adds a helper app 700 that has no bundle id.
 */
#include "Corvelane/RealSystem/WindowList.hpp"
#include "Support/RealSystemFixture.hpp"

using namespace corvelane;
using platform::host::AppRecord;
using platform::host::HostCall;
using platform::host::WindowRecord;
namespace pid = platform::host::emulatedPID;

namespace {

class WindowListTest : public testkit::RealSystemTest {
protected:
    void SetUp() override {
        RealSystemTest::SetUp();
        host->change([](auto& state) {
            state.windows.clear();
            state.apps.push_back({700, std::nullopt, "helper", false,
                                  platform::host::ActivationPolicy::prohibited, false, false});
        });
    }
    void addWindow(WindowRecord window) {
        host->change([&](auto& state) { state.windows.push_back(std::move(window)); });
    }
};

} // namespace

TEST_F(WindowListTest, WindowsKeepOrderAndFillGaps) {
    addWindow({1, pid::safari, "Safari", 0, Rect(0, 0, 100, 100), 0.5});
    addWindow({2, pid::safari, "Safari", std::nullopt, Rect(0, 0, 10, 10), 1.0}); // no layer: left out
    addWindow({3, pid::mail, "Mail", 0, std::nullopt, 1.0});                      // no bounds: left out
    addWindow({4, 700, std::nullopt, 25, Rect(5, 5, 20, 20), std::nullopt});
    addWindow({5, 999, "Gone", 0, Rect(1, 1, 1, 1), 1.0});            // an owner the workspace does not know
    addWindow({6, std::nullopt, "Nobody", 0, Rect(2, 2, 2, 2), 1.0}); // no owner pid: left out

    // Window 4 has no title and no alpha, which come back as "" and 1.0. Window 5's owner is
    // unknown to the workspace, yet the window is still listed, with no bundle id.
    const auto windows = WindowList::windows(mac);
    ASSERT_EQ(windows.size(), 3u);
    EXPECT_EQ(windows[0],
              (WindowInfo{pid::safari, "Safari", "com.apple.Safari", 0, Rect(0, 0, 100, 100), 0.5}));
    EXPECT_EQ(windows[1], (WindowInfo{700, "", std::nullopt, 25, Rect(5, 5, 20, 20), 1.0}));
    EXPECT_EQ(windows[2].bundleID, std::nullopt);

    // Known bundle ids are remembered; processes without one are asked about every time.
    host->clearCalls();
    WindowList::windows(mac);
    // Safari's id was cached on the first pass; 700 and 999 have none to cache, so each is asked
    // again.
    EXPECT_EQ(host->callCount(HostCall::runningApplication), 2u); // 700 and 999, not Safari

    host->injectFault(HostCall::windowList);
    // A fault on the window list gives no windows and therefore no front window.
    EXPECT_TRUE(WindowList::windows(mac).empty());
    EXPECT_EQ(WindowList::frontWindowNumber(mac, pid::safari), std::nullopt);
}

TEST_F(WindowListTest, WindowsOfHiddenAndEndedAppsAreNotOnScreen) {
    host->change([](auto& state) {
        state.app(pid::safari)->hidden = true;
        state.app(pid::mail)->terminated = true;
        // A second record of a pid: the first one decides, as everywhere else.
        state.apps.push_back({pid::slack, "com.other", "Other", true,
                              platform::host::ActivationPolicy::regular, false, false});
    });
    addWindow({1, pid::safari, "Safari", 0, Rect(0, 0, 10, 10), 1.0});
    addWindow({2, pid::slack, "Slack", 0, Rect(0, 0, 10, 10), 1.0});
    addWindow({3, pid::mail, "Mail", 0, Rect(0, 0, 10, 10), 1.0});
    addWindow({4, 999, "Gone", 0, Rect(0, 0, 10, 10), 1.0});
    addWindow({5, pid::slack, "Slack", 0, Rect(0, 0, 10, 10), 1.0});

    std::vector<std::pair<std::int32_t, std::optional<std::string>>> shown;
    for (const auto& window : WindowList::windows(mac)) {
        shown.emplace_back(window.ownerPID, window.bundleID);
    }
    // Safari's window is gone because the app is hidden and Mail's because it ended; the unknown
    // pid 999 stays.
    EXPECT_EQ(shown, (decltype(shown){{pid::slack, "com.tinyspeck.slackmacgap"},
                                      {999, std::nullopt},
                                      {pid::slack, "com.tinyspeck.slackmacgap"}}));
}

// 402 apps. The first 401 lookups fill the cache to 401 entries, after which 10000 still costs no
// call. Looking up 10401 empties the cache before storing, so 10401 is then cached while 10000
// must be asked again, making 2 calls.
TEST_F(WindowListTest, BundleCacheStartsAgainPast400) {
    host->change([](auto& state) {
        for (std::int32_t pid = 10000; pid < 10402; ++pid) {
            state.apps.push_back({pid, "app." + std::to_string(pid), std::nullopt, false,
                                  platform::host::ActivationPolicy::regular, false, false});
        }
    });
    for (std::int32_t pid = 10000; pid < 10401; ++pid) {
        ASSERT_EQ(WindowList::bundleID(mac, pid), "app." + std::to_string(pid));
    }
    host->clearCalls();
    WindowList::bundleID(mac, 10000);
    EXPECT_EQ(host->callCount(HostCall::runningApplication), 0u); // 401 entries, all cached

    EXPECT_EQ(WindowList::bundleID(mac, 10401), "app.10401"); // empties the cache first
    WindowList::bundleID(mac, 10401);
    WindowList::bundleID(mac, 10000);
    EXPECT_EQ(host->callCount(HostCall::runningApplication), 2u);
}

TEST_F(WindowListTest, FrontWindowNumberTakesTheFirstNormalWindow) {
    // The layer-8 panel is skipped and Mail's window belongs to another owner, so 13 is Safari's
    // first normal window.
    addWindow({11, pid::safari, "Safari", 8, Rect(0, 0, 10, 10), 1.0}); // a panel
    addWindow({12, pid::mail, "Mail", 0, Rect(0, 0, 10, 10), 1.0});
    addWindow({13, pid::safari, "Safari", 0, Rect(0, 0, 10, 10), 1.0});
    addWindow({14, pid::safari, "Safari", 0, Rect(0, 0, 10, 10), 1.0});
    EXPECT_EQ(WindowList::frontWindowNumber(mac, pid::safari), 13);
    EXPECT_EQ(WindowList::frontWindowNumber(mac, pid::slack), std::nullopt);
    // A hidden app has no window on screen.
    host->change([](auto& state) { state.app(pid::safari)->hidden = true; });
    EXPECT_EQ(WindowList::frontWindowNumber(mac, pid::safari), std::nullopt);
}

// Mic 73 and the first camera are running, yet with default options snapshot makes no
// audio-property or camera-list calls and reports both as unused.
TEST_F(WindowListTest, SnapshotAsksDevicesOnlyWhenCallsCountAsSharing) {
    host->change([](auto& state) {
        state.audioDevice(73)->running = true;
        state.cameras.front().running = true;
        state.displays.push_back(
            {2, Rect(2560, 0, 1920, 1080), 2, true, false, {}, std::nullopt, std::nullopt, std::nullopt});
        state.displays.push_back(
            {3, Rect(-1440, 0, 1440, 900), 1, true, true, {}, std::nullopt, std::nullopt, std::nullopt});
    });
    addWindow({21, pid::slack, "Slack", 0, Rect(0, 0, 10, 10), 1.0});
    DetectionOptions options;
    host->clearCalls();
    const auto quiet = WindowList::snapshot(mac, options);
    EXPECT_FALSE(quiet.micInUse);
    EXPECT_FALSE(quiet.cameraInUse);
    EXPECT_EQ(host->callCount(HostCall::audioGetProperty) + host->callCount(HostCall::cameraDevices), 0u);
    EXPECT_EQ(quiet.selfPID, selfPID());
    EXPECT_EQ(quiet.windows.size(), 1u);
    // Every running app with a bundle id, whatever its policy; the nameless helper is not there.
    EXPECT_EQ(quiet.runningBundleIDs.size(), 6u);
    EXPECT_EQ(quiet.runningBundleIDs.count("com.apple.systemevents"), 1u);
    // The screen without a display number is skipped.
    EXPECT_EQ(quiet.displays,
              (std::vector<DisplayInfo>{{1, Rect(0, 0, 2560, 1440)}, {3, Rect(-1440, 0, 1440, 900)}}));

    options.treatCallsAsSharing = true;
    // With calls counted as sharing, the same running devices now show up as in use.
    const auto calls = WindowList::snapshot(mac, options);
    EXPECT_TRUE(calls.micInUse);
    EXPECT_TRUE(calls.cameraInUse);
}
