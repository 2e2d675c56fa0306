/*
 * Tests CaptureRules::evaluate, which takes a CaptureSnapshot and DetectionOptions and returns the
 * CaptureSource it recognises, or none. The snapshot holds windows, displays, running apps and mic
 * or camera use. The cases pin the exact size, position, layer and alpha limits of each window
 * rule, and the order in which rules and then windows are tried. They also show how each watch
 * option switches its rule off, and check the rules that read running apps and device use rather
 * than windows. KnownApps name lookups and list sizes close the file.
 */
#include "CaptureFixtures.hpp"
#include "CorvelaneCore/Stage/CaptureRules.hpp"
#include "CorvelaneCore/Stage/KnownApps.hpp"

#include <gtest/gtest.h>

namespace corvelane {
namespace {

using namespace fixtures;

// Copies the bundle IDs into strings because the fixtures' window() helper takes std::string.
const std::string capture(KnownApps::screencaptureUI);
const std::string tallowinID(KnownApps::tallowin);

// One scenario: a label printed on failure, the single window put in the snapshot, and the
// expected kind, or nullopt for no match.
struct WindowCase {
    const char* what;
    WindowInfo window;
    std::optional<CaptureKind> expected;
};

// One window on screen at a time, against the default options.
TEST(CaptureRulesTest, ShapesAndThresholdsOfEachRule) {
    // Cases straddle each limit. The 90 x 85 % frame is 1728 = 0.9 × 1920 by 918 = 0.85 × 1080 on
    // the second display. A bar at x 1386 and 300 wide has its centre at 1536, which is 576 from
    // the main display's centre at 960, so it passes while 577 fails. A bar at y 830 and 30 high
    // ends 220 above the 1080 bottom edge and still counts as near the bottom. A recorder square
    // of 300 x 303 passes while 300 x 304 fails.
    const WindowCase cases[] = {
        // The system's capture control at a display's top edge.
        {"control 8 below top", window(capture, 25, Rect(900, 8, 120, 44)), CaptureKind::systemRecording},
        {"control 1 above top", window(capture, 24, Rect(900, -1, 120, 44)), CaptureKind::systemRecording},
        {"control on second display", window(capture, 26, Rect(2500, 0, 80, 30)),
         CaptureKind::systemRecording},
        {"control 9 below top", window(capture, 25, Rect(900, 9, 120, 44)), std::nullopt},
        {"control 2 above top", window(capture, 25, Rect(900, -2, 120, 44)), std::nullopt},
        {"control at layer 27", window(capture, 27, Rect(900, 0, 120, 44)), std::nullopt},
        {"control 45 high", window(capture, 25, Rect(900, 0, 120, 45)), std::nullopt},
        {"control 121 wide", window(capture, 25, Rect(900, 0, 121, 44)), std::nullopt},
        {"control off every display", window(capture, 25, Rect(-500, 0, 120, 44)), std::nullopt},
        // A call app's share frame.
        {"call frame at layer 1", window("us.zoom.xos", 1, Rect(0, 0, 1920, 1080)), CaptureKind::callShare},
        {"call frame at layer 0", window("us.zoom.xos", 0, Rect(0, 0, 1920, 1080)), std::nullopt},
        {"call frame at layer 1000", window("us.zoom.xos", 1000, Rect(0, 0, 1920, 1080)), std::nullopt},
        {"90 x 85 % of second display", window("com.hnc.Discord", 3, Rect(1920, 0, 1728, 918)),
         CaptureKind::callShare},
        {"89 % of the width", window("com.hnc.Discord", 3, Rect(1920, 0, 1708.8, 918)), std::nullopt},
        {"84 % of the height", window("com.hnc.Discord", 3, Rect(1920, 0, 1728, 907.2)), std::nullopt},
        {"unknown app frame", window("com.example.call", 3, Rect(0, 0, 1920, 1080)), std::nullopt},
        // A browser's sharing bar.
        {"bar 315 x 90 at bottom", window("com.google.Chrome", 3, Rect(800, 990, 315, 90)),
         CaptureKind::browserShare},
        {"bar 314 x 90 at bottom", window("com.google.Chrome", 3, Rect(800, 990, 314, 90)), std::nullopt},
        {"bar 100 high", window("com.google.Chrome", 3, Rect(500, 980, 1000, 100)), std::nullopt},
        {"bar 19 high", window("com.google.Chrome", 3, Rect(800, 1000, 300, 19)), std::nullopt},
        {"bar 20 high", window("com.google.Chrome", 3, Rect(800, 1000, 300, 20)), CaptureKind::browserShare},
        {"bar 1101 wide", window("com.google.Chrome", 3, Rect(400, 1000, 1101, 60)), std::nullopt},
        {"bar at layer 24", window("com.google.Chrome", 24, Rect(800, 990, 400, 60)), std::nullopt},
        {"bar near the top", window("org.mozilla.firefox", 3, Rect(760, 120, 400, 40)),
         CaptureKind::browserShare},
        {"bar 121 below the top", window("org.mozilla.firefox", 3, Rect(760, 121, 400, 40)), std::nullopt},
        {"bar in the vertical middle", window("com.google.Chrome", 3, Rect(800, 500, 300, 30)), std::nullopt},
        {"bar 220 above bottom edge", window("com.google.Chrome", 3, Rect(800, 830, 300, 30)),
         CaptureKind::browserShare},
        {"bar centre 576 off centre", window("com.google.Chrome", 3, Rect(1386, 1000, 300, 60)),
         CaptureKind::browserShare},
        {"bar centre 577 off centre", window("com.google.Chrome", 3, Rect(1387, 1000, 300, 60)),
         std::nullopt},
        // The maker's recorder.
        {"recorder bar 400 x 120", window(tallowinID, 3, Rect(100, 100, 400, 120)), CaptureKind::recorder},
        {"recorder bar 399 wide", window(tallowinID, 3, Rect(100, 100, 399, 120)), std::nullopt},
        {"recorder bar 121 high", window(tallowinID, 3, Rect(100, 100, 400, 121)), std::nullopt},
        {"recorder bar at layer 4", window(tallowinID, 4, Rect(100, 100, 400, 120)), std::nullopt},
        {"recorder square 300 x 303", window(tallowinID, 1000, Rect(100, 100, 300, 303)),
         CaptureKind::recorder},
        {"recorder square 300 x 304", window(tallowinID, 1000, Rect(100, 100, 300, 304)), std::nullopt},
        {"recorder square 401 x 401", window(tallowinID, 1000, Rect(100, 100, 401, 401)), std::nullopt},
        {"recorder square off screen", window(tallowinID, 2000, Rect(-9000, -9000, 200, 200)),
         CaptureKind::recorder},
        // Windows that are never candidates.
        {"our own share frame", window("us.zoom.xos", 3, Rect(0, 0, 1920, 1080), 1, selfPID), std::nullopt},
        {"alpha 0.01", window("us.zoom.xos", 3, Rect(0, 0, 1920, 1080), 0.01), std::nullopt},
        {"alpha 0.011", window("us.zoom.xos", 3, Rect(0, 0, 1920, 1080), 0.011), CaptureKind::callShare},
        {"1.5 points wide", window(tallowinID, 1000, Rect(0, 0, 1.5, 1.5)), std::nullopt},
    };
    // Each window is evaluated alone on both fixture displays with default options, and only the
    // matched kind is compared. The last cases show that windows of selfPID are skipped, that
    // alpha must exceed 0.01 and that a 1.5-point window never matches.
    for (const auto& c : cases) {
        const auto found = CaptureRules::evaluate(snapshot({c.window}), DetectionOptions());
        EXPECT_EQ(found ? std::optional(found->kind) : std::nullopt, c.expected) << c.what;
    }
}

// Window rules key on bundle ID, so a frame that otherwise matches is ignored once its bundle ID
// is removed.
TEST(CaptureRulesTest, WindowWithoutBundleIDNeverMatchesWindowRules) {
    WindowInfo frame = zoomFrame();
    frame.bundleID.reset();
    EXPECT_FALSE(CaptureRules::evaluate(snapshot({frame}), DetectionOptions()));
}

// A match carries the app's name from KnownApps, or a fixed name for the system capture control.
// sentence() builds the user-facing line from name and kind, as the Zoom and Tallowin examples
// show.
TEST(CaptureRulesTest, SourcesCarryTheirNames) {
    const auto zoom = CaptureRules::evaluate(snapshot({zoomFrame()}), DetectionOptions());
    EXPECT_EQ(zoom, (CaptureSource{"us.zoom.xos", "Zoom", CaptureKind::callShare}));
    EXPECT_EQ(zoom->sentence(), "Zoom is sharing your screen");

    const auto control =
        CaptureRules::evaluate(snapshot({window(capture, 25, Rect(900, 0, 120, 44))}), DetectionOptions());
    EXPECT_EQ(control, (CaptureSource{capture, "macOS screen recording", CaptureKind::systemRecording}));

    const auto bar = CaptureRules::evaluate(snapshot({chromeBar()}), DetectionOptions());
    EXPECT_EQ(bar, (CaptureSource{"com.google.Chrome", "Chrome", CaptureKind::browserShare}));
    EXPECT_EQ((CaptureSource{tallowinID, "Tallowin", CaptureKind::recorder}).sentence(),
              "Tallowin is recording");
}

// Rules are tried before windows: the system control wins even when listed after a Zoom frame.
// Among windows that match the same rule, the first in the snapshot wins, whichever app it is.
TEST(CaptureRulesTest, EarlierRuleThenEarlierWindowWins) {
    const WindowInfo control = window(capture, 25, Rect(900, 0, 120, 44));
    const WindowInfo teams = window("com.microsoft.teams2", 3, Rect(0, 0, 1920, 1080));
    EXPECT_EQ(CaptureRules::evaluate(snapshot({zoomFrame(), control}), DetectionOptions())->name,
              "macOS screen recording");
    EXPECT_EQ(CaptureRules::evaluate(snapshot({teams, zoomFrame()}), DetectionOptions())->name,
              "Microsoft Teams");
    EXPECT_EQ(CaptureRules::evaluate(snapshot({zoomFrame(), teams}), DetectionOptions())->name, "Zoom");
}

// Every rule can fire in this snapshot, so turning options off one by one exposes the priority:
// system recording, calls, browsers, then the recorder.
TEST(CaptureRulesTest, EachWatchOptionTurnsItsRuleOff) {
    const CaptureSnapshot all = snapshot({window(capture, 25, Rect(900, 0, 120, 44)), zoomFrame(),
                                          chromeBar(), window(tallowinID, 3, Rect(100, 100, 400, 120))});
    DetectionOptions options;
    EXPECT_EQ(CaptureRules::evaluate(all, options)->kind, CaptureKind::systemRecording);
    options.watchSystemRecording = false;
    EXPECT_EQ(CaptureRules::evaluate(all, options)->kind, CaptureKind::callShare);
    options.watchCalls = false;
    EXPECT_EQ(CaptureRules::evaluate(all, options)->kind, CaptureKind::browserShare);
    options.watchBrowsers = false;
    EXPECT_EQ(CaptureRules::evaluate(all, options)->kind, CaptureKind::recorder);
    options.watchTallowin = false;
    EXPECT_FALSE(CaptureRules::evaluate(all, options));
}

// With no displays the call frame has nothing to be measured against, but the layer-1000 recorder
// square still matches.
TEST(CaptureRulesTest, NoDisplaysStopsOnlyTheDisplayRules) {
    CaptureSnapshot s = snapshot({zoomFrame(), window(tallowinID, 1000, Rect(0, 0, 200, 200))});
    s.displays.clear();
    EXPECT_EQ(CaptureRules::evaluate(s, DetectionOptions())->kind, CaptureKind::recorder);
}

// With no windows, startWhenOpen is scanned in the user's order, not the running list's, and its
// first running entry wins. An entry with no known name uses its bundle ID as the name.
TEST(CaptureRulesTest, StartWhenOpenFollowsTheUsersOrder) {
    CaptureSnapshot s = snapshot({});
    s.runningBundleIDs = {"com.obsproject.obs-studio", "com.loom.desktop", "com.example.tool"};
    DetectionOptions options;
    options.startWhenOpen = {"com.example.absent", "com.loom.desktop", "com.obsproject.obs-studio"};
    EXPECT_EQ(CaptureRules::evaluate(s, options),
              (CaptureSource{"com.loom.desktop", "Loom", CaptureKind::appOpen}));
    options.startWhenOpen = {"com.example.tool"};
    EXPECT_EQ(CaptureRules::evaluate(s, options),
              (CaptureSource{"com.example.tool", "com.example.tool", CaptureKind::appOpen}));
}

// A running call app counts only when treatCallsAsSharing is on and the mic or camera is in use,
// and this rule still runs with watchCalls off. The chosen app is the running call app whose ID
// sorts first by byte. "Cisco-Systems.Spark" precedes "us.zoom.xos" because uppercase C comes
// before lowercase u, and "com.skype.skype" likewise precedes it.
TEST(CaptureRulesTest, CallInProgressTakesTheFirstIdInByteOrder) {
    CaptureSnapshot s = snapshot({});
    s.runningBundleIDs = {"us.zoom.xos", "Cisco-Systems.Spark"};
    DetectionOptions options;
    options.treatCallsAsSharing = true;
    options.watchCalls = false;
    EXPECT_FALSE(CaptureRules::evaluate(s, options));
    s.micInUse = true;
    EXPECT_EQ(CaptureRules::evaluate(s, options),
              (CaptureSource{"Cisco-Systems.Spark", "Webex", CaptureKind::call}));
    s.micInUse = false;
    s.cameraInUse = true;
    s.runningBundleIDs = {"us.zoom.xos", "com.skype.skype"};
    EXPECT_EQ(CaptureRules::evaluate(s, options)->bundleID, "com.skype.skype");
    options.treatCallsAsSharing = false;
    EXPECT_FALSE(CaptureRules::evaluate(s, options));
}

TEST(CaptureRulesTest, EverythingOffFindsNothing) {
    CaptureSnapshot s = snapshot({window(capture, 25, Rect(900, 0, 120, 44)), zoomFrame(), chromeBar()});
    s.runningBundleIDs = {"us.zoom.xos"};
    s.micInUse = true;
    // All five flags are false and no startWhenOpen apps are given, so nothing matches even with a
    // control, a call frame and a running call app with the mic in use.
    const DetectionOptions off{false, false, false, false, false, {}};
    EXPECT_FALSE(CaptureRules::evaluate(s, off));
}

// Lookups are exact and case-sensitive, and only apps in the call, browser and recorder lists have
// names. The counts pin the size of each list.
TEST(KnownAppsTest, NamesComeFromCallsThenBrowsersThenRecorders) {
    EXPECT_EQ(KnownApps::name("com.apple.QuickTimePlayerX"), "QuickTime Player");
    EXPECT_EQ(KnownApps::name("Cisco-Systems.Spark"), "Webex");
    EXPECT_EQ(KnownApps::name("company.thebrowser.Browser"), "Arc");
    EXPECT_EQ(KnownApps::name("com.apple.Safari"), std::nullopt);
    EXPECT_EQ(KnownApps::name("US.ZOOM.XOS"), std::nullopt);
    EXPECT_EQ(KnownApps::calls().size(), 11u);
    EXPECT_EQ(KnownApps::browsers().size(), 10u);
    EXPECT_EQ(KnownApps::recorders().size(), 10u);
}

} // namespace
} // namespace corvelane
