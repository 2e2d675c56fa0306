/*
 * Runs the watcher and the show together second by second while the show's resolution cue resizes
 * the simulated display under a sharing window that keeps its own size. Loop owns a fixtures
 * Stage, a CaptureWatcher and the marks on screen. Each second it advances the clock, builds a
 * snapshot whose display size follows the current mode value, feeds any change to the show and
 * ticks it. The tests check that the resize neither ends nor restarts the show, and that the mode
 * returns to its start value once the share ends.
 */
#include "CaptureFixtures.hpp"
#include "CorvelaneCore/Stage/CaptureWatcher.hpp"
#include "StageFixture.hpp"

#include <gtest/gtest.h>
#include <map>

// The show's resolution changes the screen the watcher looks at: the loop of the live app, on the
// simulated Mac with a hand-driven clock.

namespace corvelane {
namespace {

using namespace fixtures;

// The displayMode key for display 1, under which the simulated Mac stores the mode.
const EffectKey mainMode(EffectKind::displayMode, "1");

// The simulated Mac's mode values and the display sizes they give.
const std::map<std::string, Size> modeSizes{
    {"11", Size(1280, 720)}, {"12", Size(1440, 900)}, {"13", Size(1920, 1080)}, {"14", Size(2560, 1440)}};

// A named share: the mode the display starts in, the resolution plan, and the window that marks
// the share.
struct ShareSetup {
    const char* name;
    double startMode;
    ResolutionPreset plan;
    WindowInfo mark;
};

struct Loop {
    // The start mode is set before any observation, so it is the value the show later puts back.
    explicit Loop(const ShareSetup& setup) : stage(settingsFor(setup)), marks{setup.mark} {
        stage.mac->values[mainMode] = JournalValue::number(setup.startMode);
    }

    static StageSettings settingsFor(const ShareSetup& setup) {
        StageSettings settings;
        // Every flag is off, so the resolution is the only change the show makes.
        settings.plan = StagePlan{false, false, false, false, false, false, false, false, false, setup.plan};
        return settings;
    }

    CaptureSnapshot screen() const {
        CaptureSnapshot s = snapshot(marks);
        // map::at throws if the show picks a mode missing from the table. The display size follows
        // each mode change, while the marks keep their bounds.
        s.displays = {DisplayInfo{1, Rect(Point(0, 0), modeSizes.at(stage.value("displayMode[1]")))}};
        return s;
    }

    // One second of the store's loop: a window list, its change to the show, the show's tick.
    void second() {
        stage.advance(1);
        // The clock moves first, so both the observation and the tick see the new second.
        if (auto change = watcher.observe(screen(), stage.now(), stage.show->isLive())) {
            changes.push_back(*change);
            stage.show->captureChanged(*change);
        }
        stage.show->tick();
    }
    void seconds(int count) {
        for (int s = 0; s < count; ++s) {
            second();
        }
    }

    Stage stage;
    CaptureWatcher watcher{DetectionOptions()};
    // The marks on the screen, front first.
    std::vector<WindowInfo> marks;
    std::vector<CaptureWatcher::Change> changes;
};

// Two setups grow the display and one shrinks it. The first mark fills a 1440 × 900 display, the
// second is a small bar, and the third fills 2560 × 1440.
const ShareSetup setups[] = {
    {"call frame, plan larger", 12, ResolutionPreset{1920, 1080},
     window("us.zoom.xos", 3, Rect(0, 0, 1440, 900))},
    {"browser bar, plan larger", 11, ResolutionPreset{1920, 1080},
     window("com.google.Chrome", 3, Rect(340, 660, 600, 60))},
    {"call frame, plan smaller", 14, ResolutionPreset{1280, 720},
     window("us.zoom.xos", 3, Rect(0, 0, 2560, 1440))},
};

TEST(ShowDisplayChangeTest, OneShowLastsAsLongAsTheShareAndPutsTheScreenBack) {
    for (const ShareSetup& setup : setups) {
        SCOPED_TRACE(setup.name);
        Loop loop(setup);
        const std::string before = loop.stage.value("displayMode[1]");
        loop.seconds(3);
        ASSERT_TRUE(loop.stage.show->isLive());
        // Going live must have moved the mode to the plan's size.
        EXPECT_NE(loop.stage.value("displayMode[1]"), before);
        for (int s = 0; s < 20; ++s) {
            loop.second();
            EXPECT_TRUE(loop.stage.show->isLive()) << s;
        }
        // An empty history means the resize never ended the show, not even briefly.
        EXPECT_TRUE(loop.stage.show->sheets().empty());

        loop.marks.clear();
        loop.seconds(3);
        EXPECT_TRUE(loop.stage.show->isDark());
        loop.seconds(10);
        ASSERT_EQ(loop.stage.show->sheets().size(), 1u);
        EXPECT_EQ(loop.stage.show->sheets().front().reason, EndReason::captureEnded);
        EXPECT_EQ(loop.stage.value("displayMode[1]"), before);
    }
}

TEST(ShowDisplayChangeTest, AModeTheUserPicksMidShowKeepsItLive) {
    Loop loop(setups[0]);
    loop.seconds(3);
    ASSERT_TRUE(loop.stage.show->isLive());
    for (const double mode : {14.0, 11.0, 13.0}) {
        // A mode the user picks changes the display size again; the show must still stay live.
        loop.stage.mac->userSet(mainMode, JournalValue::number(mode));
        loop.seconds(6);
        EXPECT_TRUE(loop.stage.show->isLive()) << mode;
    }
    EXPECT_TRUE(loop.stage.show->sheets().empty());
}

TEST(ShowDisplayChangeTest, AShareThatEndsAsTheShowChangesTheDisplayEndsIt) {
    Loop loop(setups[0]);
    // The watcher reports the start on the third second, the show goes live and switches the
    // display, and the frame is gone from the next window list on.
    loop.seconds(3);
    ASSERT_TRUE(loop.stage.show->isLive());
    loop.marks.clear();
    loop.seconds(3);
    EXPECT_TRUE(loop.stage.show->isDark());
    loop.seconds(10);
    EXPECT_EQ(loop.stage.show->sheets().size(), 1u);
    // 12 is this setup's start mode.
    EXPECT_EQ(loop.stage.value("displayMode[1]"), "12");
}

TEST(ShowDisplayChangeTest, AShareHandedToAnotherCallAppIsOneShow) {
    using Change = CaptureWatcher::Change;
    const ShareSetup& frame = setups[0];
    const WindowInfo teams = window("com.microsoft.teams2", 3, frame.mark.bounds);
    const CaptureSource teamsShare{"com.microsoft.teams2", "Microsoft Teams", CaptureKind::callShare};
    const CaptureSource zoomShare{"us.zoom.xos", "Zoom", CaptureKind::callShare};
    struct Case {
        const char* name;
        WindowInfo left;
        std::vector<Change> changes;
    };
    const Case cases[] = {
        {"the show's share stops first",
         frame.mark,
         {Change::started(teamsShare), Change::switched(teamsShare, zoomShare), Change::ended(zoomShare)}},
        {"the other share stops first", teams, {Change::started(teamsShare), Change::ended(teamsShare)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loop loop(frame);
        // Teams is in front, so it is the share the watcher reports first.
        loop.marks = {teams, frame.mark};
        loop.seconds(3);
        ASSERT_TRUE(loop.stage.show->isLive());
        // 13 is the 1920 × 1080 mode in modeSizes.
        EXPECT_EQ(loop.stage.value("displayMode[1]"), "13");

        // Only one of the two marks stays, and which one decides whether the watcher reports a
        // switch before the end.
        loop.marks = {c.left};
        for (int s = 0; s < 20; ++s) {
            loop.second();
            EXPECT_TRUE(loop.stage.show->isLive()) << s;
        }
        loop.marks.clear();
        loop.seconds(13);
        EXPECT_TRUE(loop.stage.show->isDark());
        // Either way a single show runs from the first start to the final end.
        EXPECT_EQ(loop.changes, c.changes);
        ASSERT_EQ(loop.stage.show->sheets().size(), 1u);
        EXPECT_EQ(loop.stage.show->sheets().front().reason, EndReason::captureEnded);
        EXPECT_EQ(loop.stage.value("displayMode[1]"), "12");
    }
}

} // namespace
} // namespace corvelane
