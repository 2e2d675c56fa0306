#pragma once

#include "Platform/Runtime/Scheduler.hpp"

#include <chrono>
#include <map>
#include <optional>
#include <vector>

namespace platform::runtime {

// The timer bookkeeping shared by the real run loop and the manual scheduler. Time is an
// offset from an origin the owner chooses, in whole nanoseconds so the repeat grid never drifts.
class TimerQueue {
public:
    using Instant = std::chrono::nanoseconds;

    TimerId addRepeating(Instant now, double interval, double tolerance, Task task);
    TimerId addOnce(Instant now, double delay, Task task);
    void invalidate(TimerId id);
    bool isValid(TimerId id) const;
    bool empty() const { return timers_.empty(); }

    // When the owner should next fire: the latest fire date that keeps every timer within its
    // tolerance, so timers due close together share one wake-up. Absent with no timers.
    std::optional<Instant> nextWake() const;
    // Fires, in fire-date order (then creation order), every timer due at `now`. A timer
    // invalidated by an earlier callback of the same batch does not fire.
    void fireDue(Instant now);

private:
    struct Timer {
        Instant fireAt{};
        Instant interval{}; // zero for a one-shot
        Instant tolerance{};
        Task task;
    };

    TimerId add(Timer timer);

    std::uint64_t nextId_ = 1;
    std::map<std::uint64_t, Timer> timers_;
};

} // namespace platform::runtime
