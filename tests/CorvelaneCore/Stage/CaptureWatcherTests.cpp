#include "CaptureFixtures.hpp"
#include "CorvelaneCore/Stage/CaptureWatcher.hpp"

#include <gtest/gtest.h>

namespace corvelane {
namespace {

using namespace fixtures;
using Change = CaptureWatcher::Change;

const CaptureSource zoomShare{"us.zoom.xos", "Zoom", CaptureKind::callShare};
const CaptureSource zoomCall{"us.zoom.xos", "Zoom", CaptureKind::call};
const CaptureSource chromeShare{"com.google.Chrome", "Chrome", CaptureKind::browserShare};

TimePoint at(double seconds) {
    return addSeconds(TimePoint{}, seconds);
}

const CaptureSnapshot nothing = snapshot({});
const CaptureSnapshot zoom = snapshot({zoomFrame()});
const CaptureSnapshot chrome = snapshot({chromeBar()});

struct Step {
    double seconds;
    const CaptureSnapshot* screen;
    std::optional<Change> expected;
};

void play(CaptureWatcher& watcher, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        EXPECT_EQ(watcher.observe(*step.screen, at(step.seconds)), step.expected)
            << "at " << step.seconds << " s";
    }
}

TEST(CaptureWatcherTest, StartsAfterTheStartDelayAndEndsAfterTheStopDelay) {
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
    DetectionOptions options;
    options.treatCallsAsSharing = true;
    CaptureWatcher watcher{options};
    CaptureSnapshot sharing = zoom;
    sharing.runningBundleIDs = {"us.zoom.xos"};
    sharing.micInUse = true;
    CaptureSnapshot calling = nothing;
    calling.runningBundleIDs = {"us.zoom.xos"};
    calling.micInUse = true;
    play(watcher, {
                      {0, &sharing, std::nullopt},
                      {1.5, &sharing, Change::started(zoomShare)},
                      {2, &calling, std::nullopt},
                      {3, &calling, std::nullopt},
                      {3.5, &calling, Change::switched(zoomShare, zoomCall)},
                  });
}

TEST(CaptureWatcherTest, ABriefOtherSourceDelaysTheEnd) {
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
    for (int t = 3; t < 20; ++t) {
        EXPECT_EQ(watcher.observe(t % 2 ? chrome : zoom, at(t)), std::nullopt) << t;
    }
    EXPECT_EQ(watcher.active(), zoomShare);
}

TEST(CaptureWatcherTest, ZeroStartDelayReportsAtOnce) {
    CaptureWatcher watcher{DetectionOptions()};
    watcher.startDelay = 0;
    EXPECT_EQ(watcher.observe(zoom, at(0)), Change::started(zoomShare));
}

TEST(CaptureWatcherTest, ResetForgetsTheActiveSource) {
    CaptureWatcher watcher{DetectionOptions()};
    play(watcher, {{0, &zoom, std::nullopt}, {2, &zoom, Change::started(zoomShare)}});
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
    watcher.adopt(zoomShare, at(10));
    EXPECT_EQ(watcher.active(), zoomShare);
    play(watcher, {
                      {11, &nothing, std::nullopt},
                      {12, &nothing, std::nullopt},
                      {13, &nothing, Change::ended(zoomShare)},
                  });
}

TEST(CaptureWatcherTest, AnAdoptedSourceSeenAgainStaysWithoutAStart) {
    CaptureWatcher watcher{DetectionOptions()};
    watcher.observe(chrome, at(0));
    watcher.adopt(zoomShare, at(1));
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
    watcher.options.watchCalls = false;
    play(watcher, {
                      {3, &zoom, std::nullopt},
                      {4, &zoom, std::nullopt},
                      {5, &zoom, Change::ended(zoomShare)},
                  });
}

} // namespace
} // namespace corvelane
