#pragma once

#include <cstdint>
#include <functional>

namespace platform::runtime {

using Task = std::function<void()>;

// Names one scheduled timer; 0 is never handed out.
struct TimerId {
    std::uint64_t value = 0;
    friend bool operator==(const TimerId&, const TimerId&) = default;
};

// What the app sees of the main run loop: timers, one-shot delays and posted tasks, all run on the
// loop's thread. Durations are seconds.
class Scheduler {
public:
    virtual ~Scheduler() = default;

    // Fires every `interval` seconds, first one interval from now. Fire times stay on the grid
    // start + k·interval (no drift); a fire may come up to `tolerance` late so that timers due
    // close together share one wake-up; fires missed while the loop was busy are skipped.
    // A non-positive interval counts as 0.1 ms; NaN or infinite values throw std::invalid_argument.
    virtual TimerId scheduleRepeating(double interval, double tolerance, Task task) = 0;
    // Fires once, `delay` seconds from now (a non-positive delay: on the next turn).
    virtual TimerId scheduleOnce(double delay, Task task) = 0;
    // Stops the timer; it never fires again, even when it was due in the same turn. Unknown,
    // fired or already invalidated ids are ignored.
    virtual void invalidate(TimerId id) = 0;
    // True while the timer may still fire.
    virtual bool isValid(TimerId id) const = 0;
    // Runs the task on the loop's thread on its next turn, in posting order. Safe from any thread.
    virtual void post(Task task) = 0;
};

} // namespace platform::runtime
