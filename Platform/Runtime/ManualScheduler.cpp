/*
 * Runs timers and posted tasks on a clock that moves only when advance is called, so time-driven
 * code can be stepped by hand. Timers are kept in a TimerQueue read against now_. Tasks may be
 * posted from any thread under a mutex, but they run only on the thread that calls runPending or
 * advance.
 */
#include "Platform/Runtime/ManualScheduler.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace platform::runtime {

TimerId ManualScheduler::scheduleRepeating(double interval, double tolerance, Task task) {
    return timers_.addRepeating(now_, interval, tolerance, std::move(task));
}

TimerId ManualScheduler::scheduleOnce(double delay, Task task) {
    return timers_.addOnce(now_, delay, std::move(task));
}

void ManualScheduler::invalidate(TimerId id) {
    timers_.invalidate(id);
}

bool ManualScheduler::isValid(TimerId id) const {
    return timers_.isValid(id);
}

void ManualScheduler::post(Task task) {
    // Notified under the lock: a waiter woken by this task may go on to destroy the scheduler,
    // which it cannot do before this thread has let go of the lock.
    std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(task));
    postedArrived_.notify_all();
}

void ManualScheduler::waitForPosted() {
    std::unique_lock lock(postedMutex_);
    postedArrived_.wait(lock, [this] { return !posted_.empty(); });
}

std::deque<Task> ManualScheduler::takePosted() {
    std::lock_guard lock(postedMutex_);
    return std::exchange(posted_, {});
}

void ManualScheduler::runPending() {
    // Tasks posted while a batch runs land in the next batch, so the loop ends only once a take
    // comes back empty.
    for (auto batch = takePosted(); !batch.empty(); batch = takePosted()) {
        for (auto& task : batch) {
            task();
        }
    }
}

void ManualScheduler::advance(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0 || seconds > 1.0e9) {
        throw std::invalid_argument("advance needs between 0 and 1e9 seconds");
    }
    const auto target =
        now_ + std::chrono::duration_cast<TimerQueue::Instant>(std::chrono::duration<double>(seconds));
    runPending();
    // Each timer fires at its own wake time rather than at the target, and the tasks it posts run
    // before the next timer: advancing 5 seconds past wakes at 2 and 4 fires at 2, then 4, then
    // leaves the clock at 5.
    for (auto wake = timers_.nextWake(); wake && *wake <= target; wake = timers_.nextWake()) {
        now_ = std::max(now_, *wake);
        timers_.fireDue(now_);
        runPending();
    }
    now_ = target;
}

double ManualScheduler::elapsed() const {
    return std::chrono::duration<double>(now_).count();
}

} // namespace platform::runtime
