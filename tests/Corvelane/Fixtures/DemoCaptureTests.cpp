#include "Corvelane/Fixtures/DemoCapture.hpp"
#include "CorvelaneCore/Effects/FakeStageSystem.hpp"
#include "CorvelaneCore/Stage/CaptureRules.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace corvelane {
namespace {

struct SnapshotCase {
    const char* what;
    CaptureSnapshot (*make)();
    std::int32_t ownPID;
    std::optional<CaptureSource> detected;
};

const SnapshotCase cases[] = {
    // A screenshot must never look like a recording: its panel is not the small capture control.
    {"screenshot", DemoCapture::screenshot, 700, std::nullopt},
    {"zoomSharing", DemoCapture::zoomSharing, 502,
     CaptureSource{"us.zoom.xos", "Zoom", CaptureKind::callShare}},
    {"chromeSharing", DemoCapture::chromeSharing, 600,
     CaptureSource{"com.google.Chrome", "Chrome", CaptureKind::browserShare}},
};

// The one display, nothing running besides, microphone and camera idle, and Corvelane's own id.
void expectDemoMac(const CaptureSnapshot& snapshot) {
    EXPECT_EQ(snapshot.displays, std::vector{DemoCapture::display()});
    EXPECT_TRUE(snapshot.runningBundleIDs.empty());
    EXPECT_FALSE(snapshot.micInUse);
    EXPECT_FALSE(snapshot.cameraInUse);
    EXPECT_EQ(snapshot.selfPID, 510);
}

TEST(DemoCaptureTest, EachSnapshotIsTheDeskPlusItsOwnWindowOnTheOneDisplay) {
    ASSERT_EQ(DemoCapture::desk().size(), 2u);
    EXPECT_EQ(DemoCapture::desk()[0].ownerName, "Keynote");
    EXPECT_EQ(DemoCapture::desk()[1].ownerName, "Finder");
    const CaptureSnapshot desk = DemoCapture::deskSnapshot();
    EXPECT_EQ(desk.windows, DemoCapture::desk());
    expectDemoMac(desk);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CaptureSnapshot snapshot = c.make();
        ASSERT_EQ(snapshot.windows.size(), 3u);
        EXPECT_EQ(snapshot.windows[0], DemoCapture::desk()[0]);
        EXPECT_EQ(snapshot.windows[1], DemoCapture::desk()[1]);
        EXPECT_EQ(snapshot.windows[2].ownerPID, c.ownPID);
        expectDemoMac(snapshot);
    }
}

TEST(DemoCaptureTest, DetectionReadsEachSnapshotAsIntended) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CaptureRules::evaluate(c.make(), DetectionOptions()), c.detected);
    }
    // The desk alone shares nothing.
    EXPECT_EQ(CaptureRules::evaluate(DemoCapture::deskSnapshot(), DetectionOptions()), std::nullopt);
}

TEST(DemoCaptureTest, ChromeBarSitsCentredNearTheBottomEdge) {
    const Rect display = DemoCapture::display().frame;
    const Rect bar = DemoCapture::chromeSharing().windows.back().bounds;
    EXPECT_EQ(bar.size, (Size{500, 44}));
    EXPECT_EQ(bar.minX() - display.minX(), 506);
    EXPECT_EQ(display.maxY() - bar.maxY(), 38);
}

// The self-test matches visible apps' names against the demo app list, so the share frame's owner
// must carry the very name that list gives Zoom.
TEST(DemoCaptureTest, ZoomFrameOwnerIsTheDemoAppListsZoom) {
    const WindowInfo frame = DemoCapture::zoomSharing().windows.back();
    const auto& apps = FakeStageSystem::demoApps();
    const auto zoom = std::find_if(apps.begin(), apps.end(),
                                   [&](const AppInfo& app) { return app.bundleID == frame.bundleID; });
    ASSERT_NE(zoom, apps.end());
    EXPECT_EQ(frame.ownerName, zoom->name);
    EXPECT_EQ(frame.ownerPID, zoom->pid);
}

} // namespace
} // namespace corvelane
