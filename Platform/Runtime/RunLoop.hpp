#pragma once

#include "Foundation/UniqueFd.hpp"
#include "Platform/Runtime/ReadSources.hpp"
#include "Platform/Runtime/Scheduler.hpp"
#include "Platform/Runtime/TimerQueue.hpp"

#include <atomic>
#include <chrono>
#include <csignal>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

namespace platform::runtime {

// The main thread's loop: timers, posted tasks, readable descriptors and the three signals that
// end the app, all dispatched on the thread that calls run(). Only post() and stop() may be
// called from other threads.
class RunLoop final : public Scheduler, public ReadSources {
public:
    using SignalHandler = std::function<void(int signal)>;

    // Throws std::system_error when the kernel objects cannot be made.
    RunLoop();
    ~RunLoop() override;
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    TimerId scheduleRepeating(double interval, double tolerance, Task task) override;
    TimerId scheduleOnce(double delay, Task task) override;
    void invalidate(TimerId id) override;
    bool isValid(TimerId id) const override;
    void post(Task task) override;

    SourceId addReadSource(int fd, Task onReadable) override;
    void removeSource(SourceId id) override;

    // Routes SIGTERM, SIGINT or SIGHUP to `handler` on the loop instead of the default action.
    // Only one loop at a time may route signals; the previous actions come back when it dies.
    // Throws std::invalid_argument for any other signal, std::logic_error when another loop
    // already routes signals.
    void onSignal(int signal, SignalHandler handler);

    // Dispatches until stop() is called (also before run(): then it returns at once).
    void run();
    // Makes run() return after the current callback. Safe from any thread and from signal-free
    // contexts only (not from a signal handler).
    void stop();
    // One turn: waits up to `maxWait` seconds (or until a timer is due) for something to do and
    // does what is ready.
    void runOnce(double maxWait);
    // While held (the emulated Mac asleep) no timer fires; once let go, every timer that came due
    // in between fires once, as after a Mac's sleep (a repeating one skips the fires it missed).
    // Posted tasks, descriptors and signals are handled all along.
    void holdTimers(bool held) { timersHeld_ = held; }

private:
    using Instant = TimerQueue::Instant;

    Instant now() const;
    void turn(std::optional<Instant> maxWait);
    void runPosted();
    void dispatchSignals();
    void watch(int fd, SourceId id);

    const std::chrono::steady_clock::time_point origin_;
    base::UniqueFd epoll_;
    base::UniqueFd wake_; // eventfd: posted tasks and stop()
    base::UniqueFd signalRead_;
    base::UniqueFd signalWrite_;
    TimerQueue timers_;
    bool timersHeld_ = false;
    struct Source {
        int fd;
        Task onReadable;
    };
    std::map<SourceId, Source> sources_;
    SourceId nextSource_ = 16; // below are the loop's own
    std::map<int, SignalHandler> signalHandlers_;
    std::map<int, struct sigaction> previousActions_;
    std::mutex postedMutex_;
    std::deque<Task> posted_;
    std::atomic<bool> stopRequested_{false};
};

} // namespace platform::runtime
