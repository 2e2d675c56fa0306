/*
 * Tests drive ManualScheduler by hand: timers and posted tasks wait until advance moves elapsed
 * time, and then run in due-time order, with ties going to creation order. Recorder stamps each
 * callback with the elapsed time in milliseconds, so each expected list checks both the order and
 * the firing moment. Repeating timers stay on their start-based grid after many small steps, after
 * a late fire and after missed intervals.
 */
#include "Platform/Runtime/ManualScheduler.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using platform::runtime::ManualScheduler;
using platform::runtime::TimerId;

namespace {

// Records "<label>@<elapsed ms>" for every callback.
struct Recorder {
    // Callbacks from mark capture this Recorder, so it must outlive every timer or task it marks.
    ManualScheduler& scheduler;
    std::vector<std::string> events;
    auto mark(std::string label) {
        return [this, label] {
            // lround turns seconds into whole milliseconds, so 0.5 s becomes "500" and float error
            // from many small steps does not change the label.
            events.push_back(label + "@" + std::to_string(std::lround(scheduler.elapsed() * 1000)));
        };
    }
};

} // namespace

TEST(ManualScheduler, FiresTimersInTimeOrderOnADriftFreeGrid) {
    ManualScheduler scheduler;
    Recorder log{scheduler, {}};
    scheduler.scheduleRepeating(1.0, 0, log.mark("tick"));
    scheduler.scheduleOnce(2.5, log.mark("once"));
    scheduler.scheduleOnce(0.5, log.mark("early"));
    // tick@3000 shows that a timer due exactly at the new elapsed time fires within this advance.
    scheduler.advance(3.0);
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"early@500", "tick@1000", "tick@2000", "once@2500", "tick@3000"}));
    EXPECT_DOUBLE_EQ(scheduler.elapsed(), 3.0);

    // Many small steps keep the grid: no accumulated drift.
    log.events.clear();
    // 700 steps of 0.01 s move elapsed from 3 s to 10 s, giving one tick for each whole second
    // from 4 to 10.
    for (int i = 0; i < 700; ++i) {
        scheduler.advance(0.01);
    }
    EXPECT_EQ(log.events, (std::vector<std::string>{"tick@4000", "tick@5000", "tick@6000", "tick@7000",
                                                    "tick@8000", "tick@9000", "tick@10000"}));
}

TEST(ManualScheduler, SameMomentFiresInCreationOrder) {
    ManualScheduler scheduler;
    Recorder log{scheduler, {}};
    scheduler.scheduleOnce(1.0, log.mark("a"));
    scheduler.scheduleOnce(1.0, log.mark("b"));
    // The repeating timer was created last, so it fires last even though it is due at the same
    // moment as the one-shots.
    scheduler.scheduleRepeating(1.0, 0, log.mark("c"));
    scheduler.advance(1.0);
    EXPECT_EQ(log.events, (std::vector<std::string>{"a@1000", "b@1000", "c@1000"}));
}

TEST(ManualScheduler, ToleranceLetsATimerJoinALaterWakeUpButNeverPastIt) {
    struct Case {
        const char* name;
        double tolerance;
        std::vector<std::string> expected;
    };
    // A repeating 1 s timer next to a one-shot at 1.1 s: with enough tolerance both share the
    // 1.1 s wake-up; with too little the timer fires on time.
    const std::vector<Case> cases = {
        {"no tolerance", 0.0, {"tick@1000", "other@1100"}},
        {"too little", 0.05, {"tick@1000", "other@1100"}},
        {"enough", 0.15, {"tick@1100", "other@1100"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ManualScheduler scheduler;
        Recorder log{scheduler, {}};
        // With tolerance 0.15 the 1.0 s tick may wait until 1.15 s, which covers the 1.1 s
        // wake-up; 0.05 allows only 1.05 s, so the tick fires alone at 1.0 s.
        scheduler.scheduleRepeating(1.0, c.tolerance, log.mark("tick"));
        scheduler.scheduleOnce(1.1, log.mark("other"));
        scheduler.advance(1.5);
        EXPECT_EQ(log.events, c.expected);
        // A late fire does not move the grid.
        log.events.clear();
        // The next tick is due at 2.0 s, counted from the grid rather than from the 1.1 s late
        // fire.
        scheduler.advance(0.5);
        EXPECT_EQ(log.events, (std::vector<std::string>{"tick@2000"}));
    }
}

TEST(ManualScheduler, InvalidationStopsTimersEvenWithinTheirBatch) {
    ManualScheduler scheduler;
    Recorder log{scheduler, {}};
    TimerId second;
    TimerId self;
    scheduler.scheduleOnce(1.0, [&] {
        log.mark("first")();
        // Both one-shots are due at 1.0 s, and first runs before second, so this cancels second
        // inside their shared batch.
        scheduler.invalidate(second);
    });
    second = scheduler.scheduleOnce(1.0, log.mark("second"));
    // The lambda captures self by reference and runs only after the assignment completes, so it
    // sees its own id and cancels further repeats.
    self = scheduler.scheduleRepeating(0.5, 0, [&] {
        log.mark("self")();
        scheduler.invalidate(self);
    });
    const TimerId cancelled = scheduler.scheduleRepeating(0.25, 0, log.mark("never"));
    scheduler.invalidate(cancelled);
    scheduler.invalidate(TimerId{424242}); // unknown ids are ignored
    EXPECT_FALSE(scheduler.isValid(cancelled));
    EXPECT_TRUE(scheduler.isValid(second));

    scheduler.advance(5);
    EXPECT_EQ(log.events, (std::vector<std::string>{"self@500", "first@1000"}));
    EXPECT_FALSE(scheduler.isValid(second));
    EXPECT_FALSE(scheduler.isValid(self));
}

TEST(ManualScheduler, PostedTasksRunInOrderOnAdvanceAndAfterEachBatch) {
    ManualScheduler scheduler;
    Recorder log{scheduler, {}};
    std::thread poster([&] { scheduler.post(log.mark("from thread")); });
    scheduler.waitForPosted();
    poster.join();
    scheduler.post([&] {
        log.mark("posted")();
        scheduler.post(log.mark("posted by task"));
    });
    scheduler.scheduleOnce(1.0, [&] {
        log.mark("timer")();
        scheduler.post(log.mark("posted by timer"));
    });
    EXPECT_TRUE(log.events.empty()); // nothing runs until advanced
    // Posted tasks run at 0 ms before the 1 s timer, including the task posted by a task; a task
    // posted by the timer runs right after the timer's batch.
    scheduler.advance(2);
    EXPECT_EQ(log.events, (std::vector<std::string>{"from thread@0", "posted@0", "posted by task@0",
                                                    "timer@1000", "posted by timer@1000"}));
}

TEST(ManualScheduler, RejectsDurationsThatAreNotFinite) {
    ManualScheduler scheduler;
    EXPECT_THROW(scheduler.scheduleRepeating(std::nan(""), 0, [] {}), std::invalid_argument);
    EXPECT_THROW(scheduler.scheduleRepeating(1, INFINITY, [] {}), std::invalid_argument);
    EXPECT_THROW(scheduler.scheduleOnce(INFINITY, [] {}), std::invalid_argument);
    // A negative advance is rejected along with non-finite durations.
    EXPECT_THROW(scheduler.advance(-1), std::invalid_argument);
}

TEST(TimerQueue, ALateLoopSkipsMissedFiresAndKeepsTheGrid) {
    using namespace std::chrono_literals;
    platform::runtime::TimerQueue queue;
    int fires = 0;
    queue.addRepeating(0ns, 1.0, 0, [&] { ++fires; });
    // The due times missed by 3.5 s collapse into one fire, and the next wake stays at 4 s on the
    // grid instead of 3.5 s plus the interval.
    queue.fireDue(3500ms); // the loop was busy for three intervals
    EXPECT_EQ(fires, 1);
    EXPECT_EQ(queue.nextWake(), std::optional<platform::runtime::TimerQueue::Instant>(4s));
}
