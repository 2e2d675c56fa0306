/*
 * Stores timers in a map keyed by increasing id, so iteration follows creation order. Times are
 * nanoseconds from an origin the owner picks. The add methods turn seconds into absolute fire
 * dates, nextWake scans every timer to choose one shared wake-up, and fireDue takes a snapshot of
 * the due timers before running any callback.
 */
#include "Platform/Runtime/TimerQueue.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace platform::runtime {

namespace {

using Instant = TimerQueue::Instant;

// The floor for repeating intervals; it also keeps the division in fireDue away from zero.
constexpr Instant minimumInterval{100'000}; // 0.1 ms

// Example: 0.25 gives 250,000,000 ns, a negative value gives 0, and NaN throws with `what` in the
// message.
Instant toInstant(double seconds, const char* what) {
    if (!std::isfinite(seconds)) {
        throw std::invalid_argument(std::string(what) + " must be a finite number of seconds");
    }
    if (seconds <= 0) {
        return Instant{0};
    }
    // Capped at ~31 years so that sums of fire dates and tolerances never overflow; such a timer
    // never fires in practice.
    constexpr double limit = 1.0e9;
    return Instant{static_cast<Instant::rep>(std::llround(std::min(seconds, limit) * 1e9))};
}

} // namespace

// Ids start at 1 and only grow, so 0 is never returned and an invalidated id is never reused.
TimerId TimerQueue::add(Timer timer) {
    const std::uint64_t id = nextId_++;
    timers_.emplace(id, std::move(timer));
    return TimerId{id};
}

TimerId TimerQueue::addRepeating(Instant now, double interval, double tolerance, Task task) {
    const Instant every = std::max(toInstant(interval, "interval"), minimumInterval);
    const Instant slack = toInstant(tolerance, "tolerance");
    return add(Timer{now + every, every, slack, std::move(task)});
}

// A one-shot has zero interval and tolerance; a non-positive delay makes it due at `now`, so the
// next fireDue runs it.
TimerId TimerQueue::addOnce(Instant now, double delay, Task task) {
    return add(Timer{now + toInstant(delay, "delay"), Instant{0}, Instant{0}, std::move(task)});
}

void TimerQueue::invalidate(TimerId id) {
    timers_.erase(id.value);
}

bool TimerQueue::isValid(TimerId id) const {
    return timers_.count(id.value) != 0;
}

// Example: A at 10 with tolerance 5, B at 12, C at 20. The deadline is min(15, 12, 20) = 12, and
// the latest fire date at or below it is 12, so A waits to share B's wake-up.
std::optional<Instant> TimerQueue::nextWake() const {
    if (timers_.empty()) {
        return std::nullopt;
    }
    Instant deadline = Instant::max();
    for (const auto& [id, timer] : timers_) {
        deadline = std::min(deadline, timer.fireAt + timer.tolerance);
    }
    Instant wake = Instant::min();
    for (const auto& [id, timer] : timers_) {
        if (timer.fireAt <= deadline) {
            wake = std::max(wake, timer.fireAt);
        }
    }
    return wake;
}

// Due timers are collected before any callback runs, so a timer added during the batch fires on a
// later call. Sorting by (fireAt, id) breaks ties by creation order.
void TimerQueue::fireDue(Instant now) {
    std::vector<std::pair<Instant, std::uint64_t>> due;
    for (const auto& [id, timer] : timers_) {
        if (timer.fireAt <= now) {
            due.emplace_back(timer.fireAt, id);
        }
    }
    std::sort(due.begin(), due.end());
    for (const auto& [fireAt, id] : due) {
        auto found = timers_.find(id);
        if (found == timers_.end()) {
            continue; // invalidated by an earlier callback
        }
        Task task;
        Timer& timer = found->second;
        // A one-shot is erased before its task runs, so isValid is already false inside the
        // callback.
        if (timer.interval == Instant{0}) {
            task = std::move(timer.task);
            timers_.erase(found);
        } else {
            // Next grid point after now; fires missed while busy are skipped, not replayed.
            const auto missed = (now - timer.fireAt) / timer.interval;
            timer.fireAt += (missed + 1) * timer.interval;
            task = timer.task;
        }
        task();
    }
}

} // namespace platform::runtime
