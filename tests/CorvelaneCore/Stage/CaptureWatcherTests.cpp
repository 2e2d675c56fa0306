/*
 * Drives CaptureWatcher through timed sequences of capture snapshots and checks which Change, if
 * any, each observation reports. Each test builds snapshots from fixture windows, often placed
 * with on() on one display of a chosen size, and feeds them through play(). play() calls observe()
 * once per step in time order and compares its result with the step's expected change. In these
 * traces a source is seen for 1.5 s before it starts or takes over, and a share ends 3 s after the
 * last observation that showed a counted source. The later tests cover three things: a share held
 * on the displays it was first seen on after the display size changes, how a live show turns a
 * hand-over there into one switch, and how reset(), adopt() and edited options alter that state.
 */
#include "CaptureFixtures.hpp"
#include "CorvelaneCore/Stage/CaptureWatcher.hpp"

#include <gtest/gtest.h>

namespace corvelane {
namespace {

using namespace fixtures;
using Change = CaptureWatcher::Change;

// Sources the tests expect changes to name; zoomShare and zoomCall have the same bundle ID and
// name and differ only in kind, which SameAppOfAnotherKindIsASwitch relies on.
const CaptureSource zoomShare{"us.zoom.xos", "Zoom", CaptureKind::callShare};
const CaptureSource zoomCall{"us.zoom.xos", "Zoom", CaptureKind::call};
const CaptureSource chromeShare{"com.google.Chrome", "Chrome", CaptureKind::browserShare};
const CaptureSource teamsShare{"com.microsoft.teams2", "Microsoft Teams", CaptureKind::callShare};

// Times are seconds after a default-constructed TimePoint, so steps can be written as plain
// numbers such as 1.5.
TimePoint at(double seconds) {
    return addSeconds(TimePoint{}, seconds);
}

// Shared snapshots built by the fixtures: no windows, the zoomFrame() window alone, and the
// chromeBar() window alone; the tests expect zoom to report zoomShare and chrome to report
// chromeShare.
const CaptureSnapshot nothing = snapshot({});
const CaptureSnapshot zoom = snapshot({zoomFrame()});
const CaptureSnapshot chrome = snapshot({chromeBar()});

// One observation in a trace: when it happens, what is on screen, and the change observe() must
// return, nullopt for none. screen is a pointer, so the snapshot must outlive the play() call.
struct Step {
    double seconds;
    const CaptureSnapshot* screen;
    std::optional<Change> expected;
};

// `showLive`: as the store tells the watcher whether a show is live.
void play(CaptureWatcher& watcher, const std::vector<Step>& steps, bool showLive = false) {
    // Steps run in vector order and must be in ascending time; the failure message names the
    // failing step by its seconds.
    for (const Step& step : steps) {
        EXPECT_EQ(watcher.observe(*step.screen, at(step.seconds), showLive), step.expected)
            << "at " << step.seconds << " s";
    }
}

TEST(CaptureWatcherTest, StartsAfterTheStartDelayAndEndsAfterTheStopDelay) {
    // Sightings at 0 and 1 s are not yet enough, and at 2 s the share starts. The last sighting is
    // at 9 s, so 10 and 11 s keep it and 12 s ends it; afterwards nothing is active and no second
    // end is reported at 13 s.
    CaptureWatcher watcher{DetectionOptions()};
    play(watcher, {
                      {0, &zoom, std::nullopt},
                      {1, &zoom, std::nullopt},
                      {2, &zoom, Change::started(zoomShare)},
                      {9, &zoom, std::nullopt},
                      {10, &nothing, std::nullopt},
                      {11, &nothing, std::nullopt},
                      {12, &nothing, Change::ended(zoomShare)},
                      {13, &nothing, std::nullopt},
                  });
    EXPECT_EQ(watcher.active(), std::nullopt);
}

TEST(CaptureWatcherTest, AGapStartsTheCountAgain) {
    // The empty snapshot at 2 s restarts the count: zoom seen again from 3 s starts only at 5 s,
    // not at 2 s as it would without the gap.
    CaptureWatcher watcher{DetectionOptions()};
    play(watcher, {
                      {0, &zoom, std::nullopt},
                      {1, &zoom, std::nullopt},
                      {2, &nothing, std::nullopt},
                      {3, &zoom, std::nullopt},
                      {4, &zoom, std::nullopt},
                      {5, &zoom, Change::started(zoomShare)},
                  });
    EXPECT_EQ(watcher.active(), zoomShare);
}

TEST(CaptureWatcherTest, AnotherSourceSwitchesWithoutEnding) {
    // Once a share is active, a different source that persists replaces it with one switched
    // change (chrome from 3 s, switch at 5 s) rather than an end and a start, and the later end
    // names the new source.
    CaptureWatcher watcher{DetectionOptions()};
    play(watcher, {
                      {0, &zoom, std::nullopt},
                      {2, &zoom, Change::started(zoomShare)},
                      {3, &chrome, std::nullopt},
                      {4, &chrome, std::nullopt},
                      {5, &chrome, Change::switched(zoomShare, chromeShare)},
                      {6, &nothing, std::nullopt},
                      {7, &nothing, std::nullopt},
                      {8, &nothing, Change::ended(chromeShare)},
                  });
}

TEST(CaptureWatcherTest, SameAppOfAnotherKindIsASwitch) {
    // With treatCallsAsSharing set, the calling snapshot, which has no windows but the app running
    // and the mic in use, is expected to yield zoomCall; sharing carries the same app and mic
    // state, so only the shared window differs between the two.
    DetectionOptions options;
    options.treatCallsAsSharing = true;
    CaptureWatcher watcher{options};
    CaptureSnapshot sharing = zoom;
    sharing.runningBundleIDs = {"us.zoom.xos"};
    sharing.micInUse = true;
    CaptureSnapshot calling = nothing;
    calling.runningBundleIDs = {"us.zoom.xos"};
    calling.micInUse = true;
    // The first sighting at 0 s starts at 1.5 s; calling from 2 s gives a switch at 3.5 s, 1.5 s
    // later, because only the kind changed.
    play(watcher, {
                      {0, &sharing, std::nullopt},
                      {1.5, &sharing, Change::started(zoomShare)},
                      {2, &calling, std::nullopt},
                      {3, &calling, std::nullopt},
                      {3.5, &calling, Change::switched(zoomShare, zoomCall)},
                  });
}

TEST(CaptureWatcherTest, ABriefOtherSourceDelaysTheEnd) {
    // Chrome at 10 s is too brief to take over but still counts as a sighting, so the end comes 3
    // s later at 13 s instead of being timed from zoom's last sighting at 2 s.
    CaptureWatcher watcher{DetectionOptions()};
    play(watcher, {
                      {0, &zoom, std::nullopt},
                      {2, &zoom, Change::started(zoomShare)},
                      {10, &chrome, std::nullopt},
                      {11, &nothing, std::nullopt},
                      {12, &nothing, std::nullopt},
                      {13, &nothing, Change::ended(zoomShare)},
                  });
}

TEST(CaptureWatcherTest, AlternatingSourcesNeverReplaceTheActiveOne) {
    CaptureWatcher watcher{DetectionOptions()};
    play(watcher, {{0, &zoom, std::nullopt}, {2, &zoom, Change::started(zoomShare)}});
    // Odd seconds show chrome and even seconds zoom, so chrome is never seen twice in a row and
    // zoom is never absent for more than a second; neither a switch nor an end may happen.
    for (int t = 3; t < 20; ++t) {
        EXPECT_EQ(watcher.observe(t % 2 ? chrome : zoom, at(t), false), std::nullopt) << t;
    }
    EXPECT_EQ(watcher.active(), zoomShare);
}

TEST(CaptureWatcherTest, ZeroStartDelayReportsAtOnce) {
    CaptureWatcher watcher{DetectionOptions()};
    // startDelay is a public field; set to zero, the first sighting starts the share at once.
    watcher.startDelay = 0;
    EXPECT_EQ(watcher.observe(zoom, at(0), false), Change::started(zoomShare));
}

TEST(CaptureWatcherTest, ResetForgetsTheActiveSource) {
    CaptureWatcher watcher{DetectionOptions()};
    play(watcher, {{0, &zoom, std::nullopt}, {2, &zoom, Change::started(zoomShare)}});
    // After reset() the watcher counts from scratch, with no memory of the earlier share: first
    // sighting at 3 s, start at 4.5 s.
    watcher.reset();
    EXPECT_EQ(watcher.active(), std::nullopt);
    play(watcher, {
                      {3, &zoom, std::nullopt},
                      {4, &zoom, std::nullopt},
                      {4.5, &zoom, Change::started(zoomShare)},
                  });
}

TEST(CaptureWatcherTest, AnAdoptedSourceEndsAfterTheStopDelayFromItsAdoption) {
    CaptureWatcher watcher{DetectionOptions()};
    play(watcher, {{0, &zoom, std::nullopt}, {2, &zoom, Change::started(zoomShare)}});
    watcher.reset();
    // adopt() makes the snapshot's source active without reporting a change, and its stop timing
    // runs from the adoption time, so absence from 11 s ends it at 13 s, 3 s after 10 s.
    watcher.adopt(zoom, at(10));
    EXPECT_EQ(watcher.active(), zoomShare);
    play(watcher, {
                      {11, &nothing, std::nullopt},
                      {12, &nothing, std::nullopt},
                      {13, &nothing, Change::ended(zoomShare)},
                  });
}

TEST(CaptureWatcherTest, AnAdoptedSourceSeenAgainStaysWithoutAStart) {
    CaptureWatcher watcher{DetectionOptions()};
    // If this chrome sighting at 0 s were remembered, chrome at 1.5 s would take over; adopt() at
    // 1 s clears it.
    watcher.observe(chrome, at(0), false);
    watcher.adopt(zoom, at(1));
    // Zoom seen again after adoption reports nothing because it is already active; chrome from 5 s
    // switches at 7 s.
    play(watcher, {
                      {1.5, &chrome, std::nullopt}, // the sighting before the adoption is forgotten
                      {2, &zoom, std::nullopt},
                      {3, &zoom, std::nullopt},
                      {4, &zoom, std::nullopt},
                      {5, &chrome, std::nullopt},
                      {6, &chrome, std::nullopt},
                      {7, &chrome, Change::switched(zoomShare, chromeShare)},
                  });
}

TEST(CaptureWatcherTest, NewOptionsApplyFromTheNextObservation) {
    CaptureWatcher watcher{DetectionOptions()};
    play(watcher, {{0, &zoom, std::nullopt}, {2, &zoom, Change::started(zoomShare)}});
    // options is a public field read on each observe(); with watchCalls off the zoom frame no
    // longer counts, so the share ends at 5 s, 3 s after its last counted sighting at 2 s.
    watcher.options.watchCalls = false;
    play(watcher, {
                      {3, &zoom, std::nullopt},
                      {4, &zoom, std::nullopt},
                      {5, &zoom, Change::ended(zoomShare)},
                  });
}

// One display at the given size, as a display change leaves the main display.
CaptureSnapshot on(double width, double height, std::vector<WindowInfo> windows) {
    // The fixture snapshot's displays are replaced by a single display with ID 1 at the origin.
    CaptureSnapshot s = snapshot(std::move(windows));
    s.displays = {DisplayInfo{1, Rect(0, 0, width, height)}};
    return s;
}

// One kind of window that starts a share, with the display size it was first seen on, the size the
// display is changed to, and the source it should report.
struct Mark {
    const char* name;
    WindowInfo window;
    CaptureSource source;
    Size drawnOn;
    Size changedTo;
    // The same window after it changed by itself so that the rules no longer take it.
    WindowInfo changed;
};

// Built once and kept for the test's lifetime. The entries cover displays that grow and one that
// shrinks; in each, changed differs from window only in its frame, except the last, where only the
// second argument differs.
const std::vector<Mark>& marks() {
    static const std::vector<Mark> all{
        {"call frame, display grown", window("us.zoom.xos", 3, Rect(0, 0, 1440, 900)), zoomShare,
         Size(1440, 900), Size(1920, 1080), window("us.zoom.xos", 3, Rect(0, 0, 800, 600))},
        {"browser bar, display grown", window("com.google.Chrome", 3, Rect(340, 660, 600, 60)), chromeShare,
         Size(1280, 720), Size(1920, 1080), window("com.google.Chrome", 3, Rect(340, 330, 600, 60))},
        {"call frame, display shrunk", window("us.zoom.xos", 3, Rect(0, 0, 2560, 1440)), zoomShare,
         Size(2560, 1440), Size(1280, 720), window("us.zoom.xos", 3, Rect(0, 0, 800, 600))},
        {"system recording control", window("com.apple.screencaptureui", 25, Rect(600, 0, 120, 44)),
         CaptureSource{"com.apple.screencaptureui", "macOS screen recording", CaptureKind::systemRecording},
         Size(1440, 900), Size(1920, 1080), window("com.apple.screencaptureui", 25, Rect(600, 60, 120, 44))},
        {"maker's recorder", window("app.ostrel.tallowin", 3, Rect(400, 800, 600, 80)),
         CaptureSource{"app.ostrel.tallowin", "Tallowin", CaptureKind::recorder}, Size(1440, 900),
         Size(1920, 1080), window("app.ostrel.tallowin", 4, Rect(400, 800, 600, 80))},
    };
    return all;
}

TEST(CaptureWatcherTest, AMarkHoldsThroughADisplayChangeUntilItGoesOrChangesByItself) {
    // For each mark the later snapshots share the new display size: moved keeps the original
    // window, gone has none, and changed has the altered window.
    for (const Mark& mark : marks()) {
        SCOPED_TRACE(mark.name);
        const CaptureSnapshot drawn = on(mark.drawnOn.width, mark.drawnOn.height, {mark.window});
        const CaptureSnapshot moved = on(mark.changedTo.width, mark.changedTo.height, {mark.window});
        const CaptureSnapshot gone = on(mark.changedTo.width, mark.changedTo.height, {});
        const CaptureSnapshot changed = on(mark.changedTo.width, mark.changedTo.height, {mark.changed});
        // These pin the fixtures: the window counts where it was drawn, and the changed window
        // does not count on the new display.
        ASSERT_TRUE(CaptureRules::evaluate(drawn, DetectionOptions()));
        ASSERT_FALSE(CaptureRules::evaluate(changed, DetectionOptions()));

        // Gone: the end comes the stop delay after the last sighting.
        CaptureWatcher watcher{DetectionOptions()};
        play(watcher, {{0, &drawn, std::nullopt}, {2, &drawn, Change::started(mark.source)}});
        // Twenty observations of the unchanged window on the new display size keep the share with
        // no change reported.
        for (int t = 3; t <= 22; ++t) {
            EXPECT_EQ(watcher.observe(moved, at(t), false), std::nullopt) << t;
        }
        play(watcher,
             {{23, &gone, std::nullopt}, {24, &gone, std::nullopt}, {25, &gone, Change::ended(mark.source)}});

        // Changed by itself on the new displays, or gone in the observation that sees them change.
        for (const CaptureSnapshot* after : {&changed, &gone}) {
            CaptureWatcher ending{DetectionOptions()};
            play(ending, {{0, &drawn, std::nullopt},
                          {2, &drawn, Change::started(mark.source)},
                          {3, after, std::nullopt},
                          {4, after, std::nullopt},
                          {5, after, Change::ended(mark.source)}});
        }
    }
}

TEST(CaptureWatcherTest, AMarkFoundAgainOnTheNewDisplaysHoldsOnThose) {
    // The user picks 1280 × 720 mid-show, where the frame covers the display, then 1920 × 1080.
    const WindowInfo frame = window("us.zoom.xos", 3, Rect(0, 0, 1440, 900));
    // smaller is 1280 × 720, below the frame's size; large is 1920 × 1080, above it; largeRedrawn
    // has the frame resized to fill 1920 × 1080.
    const CaptureSnapshot small = on(1440, 900, {frame});
    const CaptureSnapshot smaller = on(1280, 720, {frame});
    const CaptureSnapshot large = on(1920, 1080, {frame});
    const CaptureSnapshot largeRedrawn = on(1920, 1080, {window("us.zoom.xos", 3, Rect(0, 0, 1920, 1080))});
    CaptureWatcher watcher{DetectionOptions()};
    // The share holds through large, smaller and large again because the frame still matches the
    // displays it started on; the redrawn frame at 10 s makes 1920 × 1080 the reference, so the
    // end falls 3 s later at 13 s.
    play(watcher, {{0, &small, std::nullopt},
                   {2, &small, Change::started(zoomShare)},
                   {3, &large, std::nullopt},
                   {4, &smaller, std::nullopt},
                   {5, &large, std::nullopt},
                   {9, &large, std::nullopt},
                   // Redrawn for the new size: judged on these displays from now on, so the
                   // frame shrinking back by itself ends the share.
                   {10, &largeRedrawn, std::nullopt},
                   {11, &large, std::nullopt},
                   {12, &large, std::nullopt},
                   {13, &large, Change::ended(zoomShare)}});
}

TEST(CaptureWatcherTest, OnlyTheActiveShareHoldsOnEarlierDisplays) {
    const WindowInfo frame = window("us.zoom.xos", 3, Rect(0, 0, 1440, 900));
    const CaptureSnapshot small = on(1440, 900, {frame});
    const CaptureSnapshot large = on(1920, 1080, {frame});
    const CaptureSnapshot largeEmpty = on(1920, 1080, {});

    // A frame that never counted before the change starts nothing.
    CaptureWatcher fresh{DetectionOptions()};
    // The frame on 1920 × 1080 is seen for 4 s without starting anything, because this watcher
    // never held a share on 1440 × 900.
    play(fresh, {{0, &largeEmpty, std::nullopt}, {1, &large, std::nullopt}, {5, &large, std::nullopt}});

    // Nor does one that counted before its share ended.
    CaptureWatcher ended{DetectionOptions()};
    // Once the share has ended at 5 s, the same frame on large reports nothing at 7 or 10 s.
    play(ended, {{0, &small, std::nullopt},
                 {2, &small, Change::started(zoomShare)},
                 {3, &largeEmpty, std::nullopt},
                 {5, &largeEmpty, Change::ended(zoomShare)},
                 {7, &large, std::nullopt},
                 {10, &large, std::nullopt}});

    // The held share still follows the options.
    CaptureWatcher watching{DetectionOptions()};
    play(watching,
         {{0, &small, std::nullopt}, {2, &small, Change::started(zoomShare)}, {3, &large, std::nullopt}});
    // Turning watchCalls off ends the held share at 6 s, 3 s after 3 s, the last observation where
    // it counted.
    watching.options.watchCalls = false;
    play(watching,
         {{4, &large, std::nullopt}, {5, &large, std::nullopt}, {6, &large, Change::ended(zoomShare)}});
}

// Two call apps share the 1440 × 900 screen, Teams in front, and the show's plan grows the display
// to 1920 × 1080, where neither frame counts any more.
struct HandOver {
    // Both windows cover the 1440 × 900 display; teams comes first in the window list, and begin()
    // expects teamsShare to start, not zoomShare.
    const WindowInfo teams = window("com.microsoft.teams2", 3, Rect(0, 0, 1440, 900));
    const WindowInfo zoom = window("us.zoom.xos", 3, Rect(0, 0, 1440, 900));
    const CaptureSnapshot both = on(1440, 900, {teams, zoom});
    const CaptureSnapshot grownBoth = on(1920, 1080, {teams, zoom});
    const CaptureSnapshot grownZoom = on(1920, 1080, {zoom});
    const CaptureSnapshot grownTeams = on(1920, 1080, {teams});
    const CaptureSnapshot grownEmpty = on(1920, 1080, {});

    // Teams started while no show was live, then the display grew.
    void begin(CaptureWatcher& watcher) const {
        // The first two steps run with no show live; the step at 3 s, with the grown display and
        // showLive true, must report nothing.
        play(watcher, {{0, &both, std::nullopt}, {2, &both, Change::started(teamsShare)}});
        play(watcher, {{3, &grownBoth, std::nullopt}}, true);
    }
};

TEST(CaptureWatcherTest, WhileAShowIsLiveAShareHandedOverOnTheEarlierDisplaysIsOneSwitch) {
    const HandOver h;
    struct Case {
        const char* name;
        const CaptureSnapshot* left;
        CaptureSource staying;
        std::optional<Change> handedOver;
    };
    // Each case removes one frame from the grown screen: without the teams window, the zoom frame
    // takes over at 6 s as one switch; without the zoom frame, the active teamsShare continues
    // with no change.
    const Case cases[] = {
        {"the show's share stops first", &h.grownZoom, zoomShare, Change::switched(teamsShare, zoomShare)},
        {"the other share stops first", &h.grownTeams, teamsShare, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CaptureWatcher watcher{DetectionOptions()};
        h.begin(watcher);
        play(watcher, {{4, c.left, std::nullopt}, {5, c.left, std::nullopt}, {6, c.left, c.handedOver}},
             true);
        // Fourteen more observations of the same windows keep whichever share is active, which
        // then ends at 23 s, 3 s after its last sighting at 20 s.
        for (int t = 7; t <= 20; ++t) {
            EXPECT_EQ(watcher.observe(*c.left, at(t), true), std::nullopt) << t;
        }
        EXPECT_EQ(watcher.active(), c.staying);
        play(watcher,
             {{21, &h.grownEmpty, std::nullopt},
              {22, &h.grownEmpty, std::nullopt},
              {23, &h.grownEmpty, Change::ended(c.staying)}},
             true);
    }
}

TEST(CaptureWatcherTest, NothingNewStartsFromTheEarlierDisplays) {
    const HandOver h;
    // With no show live, Teams gone is an end though Zoom's frame still fits the earlier displays.
    CaptureWatcher watcher{DetectionOptions()};
    // From 4 s observe() runs with showLive false, so the teams window's absence ends teamsShare
    // at 6 s, 3 s after its last sighting, instead of handing over to zoom.
    h.begin(watcher);
    play(watcher, {{4, &h.grownZoom, std::nullopt},
                   {5, &h.grownZoom, std::nullopt},
                   {6, &h.grownZoom, Change::ended(teamsShare)}});
    // Nor does a show live by hand make it count once nothing is active.
    for (int t = 7; t <= 12; ++t) {
        // showLive true now finds nothing active, so the zoom frame that fits only the earlier
        // displays starts nothing over 6 s.
        EXPECT_EQ(watcher.observe(h.grownZoom, at(t), true), std::nullopt) << t;
    }
    // A share on the current displays comes before one only on the earlier ones.
    CaptureWatcher sharing{DetectionOptions()};
    h.begin(sharing);
    // The chrome bar counts on the 1920 × 1080 display itself, so it is chosen over the zoom frame
    // that fits only the earlier displays.
    const CaptureSnapshot chromeToo =
        on(1920, 1080, {h.zoom, window("com.google.Chrome", 3, Rect(760, 980, 400, 60))});
    play(sharing,
         {{4, &chromeToo, std::nullopt},
          {5, &chromeToo, std::nullopt},
          {6, &chromeToo, Change::switched(teamsShare, chromeShare)}},
         true);
}

TEST(CaptureWatcherTest, AShareAdoptedFromTheEarlierDisplaysIsJudgedOnThem) {
    const HandOver h;
    CaptureWatcher watcher{DetectionOptions()};
    h.begin(watcher);
    // Adopting at 10 s a snapshot whose only frame fits just the earlier displays makes zoomShare
    // active; observations of it keep the share through 20 s, and it ends 3 s after the last one.
    watcher.adopt(h.grownZoom, at(10));
    EXPECT_EQ(watcher.active(), zoomShare);
    for (int t = 11; t <= 20; ++t) {
        EXPECT_EQ(watcher.observe(h.grownZoom, at(t), true), std::nullopt) << t;
    }
    play(watcher,
         {{21, &h.grownEmpty, std::nullopt},
          {22, &h.grownEmpty, std::nullopt},
          {23, &h.grownEmpty, Change::ended(zoomShare)}},
         true);

    // Adopting a screen with nothing on it forgets everything, the earlier displays too.
    CaptureWatcher emptied{DetectionOptions()};
    h.begin(emptied);
    // adopt() with an empty snapshot leaves nothing active and drops the earlier displays, so
    // grownBoth, whose frames fit only those, starts nothing though seen for 3 s with a show live.
    emptied.adopt(h.grownEmpty, at(4));
    EXPECT_EQ(emptied.active(), std::nullopt);
    for (int t = 5; t <= 8; ++t) {
        EXPECT_EQ(emptied.observe(h.grownBoth, at(t), true), std::nullopt) << t;
    }
}

} // namespace
} // namespace corvelane
