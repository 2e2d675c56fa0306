/*
 * Runs one epoll instance that watches three kinds of descriptor: an eventfd that post() and
 * stop() write to, a self-pipe that a signal handler fills, and the read sources callers add. Each
 * epoll event carries its source id, so turn() can tell them apart. turn() works out a timeout
 * from pending posted tasks and the timer queue's next wake, waits, and dispatches ready
 * descriptors. It then runs the posted batch and fires due timers. The pipe's write end is
 * published in a process-wide atomic, so only one loop at a time can claim signal routing.
 */
#include "Platform/Runtime/RunLoop.hpp"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace platform::runtime {

namespace {

// Ids stored in each epoll event's data to recognise the loop's own descriptors; read sources are
// numbered from nextSource_, so they never collide with these.
constexpr RunLoop::SourceId wakeSource = 1;
constexpr RunLoop::SourceId signalSource = 2;

// The write end of the self-pipe of the loop that routes signals; -1 when none does.
std::atomic<int> signalPipe{-1};

// Installed as the signal handler: it writes the signal number as one byte into the pipe, so
// dispatchSignals handles it later on the loop's thread. errno is saved and restored because write
// may change it under the interrupted code. A failed write is ignored.
extern "C" void forwardSignal(int signal) {
    const int saved = errno;
    const int fd = signalPipe.load();
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signal);
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = saved;
}

// Reads errno at the throw, so it must be called straight after the failing system call, before
// anything else can change errno.
[[noreturn]] void fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// The only signals onSignal accepts; every other one throws there.
bool isRoutable(int signal) {
    return signal == SIGTERM || signal == SIGINT || signal == SIGHUP;
}

} // namespace

// origin_ is fixed first, so now() counts from construction. The eventfd is non-blocking, so the
// drain read in turn() returns at once even when the counter is already zero.
RunLoop::RunLoop() : origin_(std::chrono::steady_clock::now()) {
    epoll_.reset(epoll_create1(EPOLL_CLOEXEC));
    if (!epoll_.valid()) {
        fail("epoll_create1");
    }
    wake_.reset(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!wake_.valid()) {
        fail("eventfd");
    }
    watch(wake_.get(), wakeSource);
}

// Restores the saved actions first, so forwardSignal is no longer installed when signalPipe is
// cleared; the pipe ends themselves close only after this body, with the members.
RunLoop::~RunLoop() {
    for (const auto& [signal, action] : previousActions_) {
        sigaction(signal, &action, nullptr);
    }
    if (signalWrite_.valid()) {
        signalPipe.store(-1); // before the pipe closes with its owner
    }
}

// Uses the steady clock, so changes to the wall clock never move timers.
RunLoop::Instant RunLoop::now() const {
    return std::chrono::duration_cast<Instant>(std::chrono::steady_clock::now() - origin_);
}

// Registers level-triggered read interest, so a descriptor left unread is reported again on the
// next turn; the id comes back in data.u64 of each event.
void RunLoop::watch(int fd, SourceId id) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = id;
    if (epoll_ctl(epoll_.get(), EPOLL_CTL_ADD, fd, &event) != 0) {
        fail("epoll_ctl");
    }
}

TimerId RunLoop::scheduleRepeating(double interval, double tolerance, Task task) {
    return timers_.addRepeating(now(), interval, tolerance, std::move(task));
}

TimerId RunLoop::scheduleOnce(double delay, Task task) {
    return timers_.addOnce(now(), delay, std::move(task));
}

void RunLoop::invalidate(TimerId id) {
    timers_.invalidate(id);
}

bool RunLoop::isValid(TimerId id) const {
    return timers_.isValid(id);
}

// The lock covers only the push. The eventfd write adds 1 to its counter, which wakes a blocked
// epoll_wait; several posts before a turn collapse into one readable event.
void RunLoop::post(Task task) {
    {
        std::lock_guard lock(postedMutex_);
        posted_.push_back(std::move(task));
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake_.get(), &one, sizeof one);
}

// The id is taken before watch(); if watch throws, that id is used up and nothing is stored.
RunLoop::SourceId RunLoop::addReadSource(int fd, Task onReadable) {
    const SourceId id = nextSource_++;
    watch(fd, id);
    sources_.emplace(id, Source{fd, std::move(onReadable)});
    return id;
}

// Unknown or already removed ids return quietly. The descriptor is taken out of epoll before its
// entry goes, so it is no longer reported.
void RunLoop::removeSource(SourceId id) {
    auto found = sources_.find(id);
    if (found == sources_.end()) {
        return;
    }
    epoll_ctl(epoll_.get(), EPOLL_CTL_DEL, found->second.fd, nullptr);
    // Events already collected for it in this turn are skipped by the lookup in turn().
    sources_.erase(found);
}

void RunLoop::onSignal(int signal, SignalHandler handler) {
    if (!isRoutable(signal)) {
        throw std::invalid_argument("only SIGTERM, SIGINT and SIGHUP are routed through the run loop");
    }
    // The pipe is made on the first call only. Its ends stay in locals until the compare-exchange
    // succeeds, so if another loop holds the slot they close as the exception unwinds.
    if (!signalWrite_.valid()) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
            fail("pipe2");
        }
        base::UniqueFd reader(fds[0]);
        base::UniqueFd writer(fds[1]);
        int expected = -1;
        if (!signalPipe.compare_exchange_strong(expected, writer.get())) {
            throw std::logic_error("another run loop already routes signals");
        }
        signalRead_ = std::move(reader);
        signalWrite_ = std::move(writer);
        watch(signalRead_.get(), signalSource);
    }
    signalHandlers_[signal] = std::move(handler);
    // A repeated call only replaces the handler. sigaction is installed once per signal, so
    // previousActions_ keeps the action from before this loop.
    if (previousActions_.count(signal) == 0) {
        struct sigaction action {};
        action.sa_handler = forwardSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        struct sigaction previous {};
        if (sigaction(signal, &action, &previous) != 0) {
            fail("sigaction");
        }
        previousActions_.emplace(signal, previous);
    }
}

// After a stop the flag is cleared, so run() can be called again; a stop() issued before run()
// makes the first loop check fail, and run() returns at once.
void RunLoop::run() {
    while (!stopRequested_.load()) {
        turn(std::nullopt);
    }
    stopRequested_.store(false);
}

// Sets the flag before waking the loop, so the turn that wakes sees the request.
void RunLoop::stop() {
    stopRequested_.store(true);
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake_.get(), &one, sizeof one);
}

// A non-positive or NaN maxWait becomes 0, which polls without blocking; otherwise it is capped at
// a day. Example: 2.5 gives a 2500 ms cap, shortened when a timer is due sooner.
void RunLoop::runOnce(double maxWait) {
    const double seconds = maxWait > 0 ? std::min(maxWait, 86400.0) : 0.0;
    turn(std::chrono::duration_cast<Instant>(std::chrono::duration<double>(seconds)));
}

// Pending posted tasks force a zero wait, and held timers are left out of the wait. Example: with
// no cap and a timer wake 30.2 ms away, the wait is 30.2 ms, rounded up to 31 ms.
void RunLoop::turn(std::optional<Instant> maxWait) {
    std::optional<Instant> wait = maxWait;
    {
        std::lock_guard lock(postedMutex_);
        if (!posted_.empty()) {
            wait = Instant{0};
        }
    }
    if (auto wake = timersHeld_ ? std::nullopt : timers_.nextWake()) {
        const Instant untilTimer = std::max(Instant{0}, *wake - now());
        wait = wait ? std::min(*wait, untilTimer) : untilTimer;
    }
    // -1 makes epoll_wait block until a descriptor is ready; the 24-hour cap keeps the count
    // within int.
    int timeoutMs = -1;
    if (wait) {
        // Round up: waking a little late keeps a timer on its grid, waking early spins.
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*wait).count();
        timeoutMs = static_cast<int>(std::min<long long>(ms, 24LL * 3600 * 1000));
    }

    // At most 32 events are taken per turn; any others stay ready and are reported on the next
    // turn.
    std::array<epoll_event, 32> events;
    const int count = epoll_wait(epoll_.get(), events.data(), static_cast<int>(events.size()), timeoutMs);
    // EINTR leaves count at -1, so no events are handled, but posted tasks and timers still run.
    if (count < 0 && errno != EINTR) {
        fail("epoll_wait");
    }
    for (int i = 0; i < count; ++i) {
        const SourceId id = events[static_cast<std::size_t>(i)].data.u64;
        if (id == wakeSource) {
            // Reading the eventfd resets its counter to zero, so it stops reporting readable until
            // the next post or stop.
            std::uint64_t value = 0;
            [[maybe_unused]] const ssize_t got = ::read(wake_.get(), &value, sizeof value);
        } else if (id == signalSource) {
            dispatchSignals();
        } else if (auto found = sources_.find(id); found != sources_.end()) {
            Task callback = found->second.onReadable; // the source may remove itself
            callback();
        }
        // After a stop, the remaining events, posted tasks and timers are left for a later turn.
        if (stopRequested_.load()) {
            return;
        }
    }
    runPosted();
    if (!timersHeld_) {
        timers_.fireDue(now());
    }
}

// Swaps the queue out under the lock and runs the tasks unlocked. A task that posts adds to the
// fresh queue, which makes the next turn wait zero instead of deadlocking.
void RunLoop::runPosted() {
    std::deque<Task> batch;
    {
        std::lock_guard lock(postedMutex_);
        batch.swap(posted_);
    }
    for (auto& task : batch) {
        task();
    }
}

// Reads until read returns zero or fails, which on the non-blocking pipe means it is empty. Each
// byte is one delivery, so two SIGINTs call the handler twice. The handler is copied, so it
// survives being replaced from inside itself.
void RunLoop::dispatchSignals() {
    std::array<unsigned char, 64> received;
    for (;;) {
        const ssize_t n = ::read(signalRead_.get(), received.data(), received.size());
        if (n <= 0) {
            return;
        }
        for (ssize_t i = 0; i < n; ++i) {
            auto found = signalHandlers_.find(received[static_cast<std::size_t>(i)]);
            if (found != signalHandlers_.end()) {
                SignalHandler handler = found->second;
                handler(found->first);
            }
        }
    }
}

} // namespace platform::runtime
