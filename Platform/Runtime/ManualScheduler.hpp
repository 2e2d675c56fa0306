#pragma once

#include "Platform/Runtime/Scheduler.hpp"
#include "Platform/Runtime/TimerQueue.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace platform::runtime {

// A scheduler for tests and demo stores: nothing happens until it is advanced, and time moves
// only by hand. Timers fire at the moments the real run loop would wake for them.
class ManualScheduler final : public Scheduler {
public:
    TimerId scheduleRepeating(double interval, double tolerance, Task task) override;
    TimerId scheduleOnce(double delay, Task task) override;
    void invalidate(TimerId id) override;
    bool isValid(TimerId id) const override;
    void post(Task task) override;

    // Runs the posted tasks, then moves time forward by `seconds`, firing every timer batch due
    // on the way in time order with the posted tasks run after each batch.
    void advance(double seconds);
    // Runs posted tasks, and those they post, without moving time.
    void runPending();
    // Blocks until a task waits to run, posted from any thread: how a test meets work that a real
    // thread hands back, without sleeping.
    void waitForPosted();
    // Seconds since the scheduler was made.
    double elapsed() const;

private:
    std::deque<Task> takePosted();

    TimerQueue timers_;
    TimerQueue::Instant now_{0};
    mutable std::mutex postedMutex_;
    std::condition_variable postedArrived_;
    std::deque<Task> posted_;
};

} // namespace platform::runtime
