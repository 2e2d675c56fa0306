/*
 * Tests RunLoop's tasks posted from other threads, read sources, one-shot and repeating timers,
 * held timers, and signals routed to a handler on the loop. Callbacks call stop themselves, so run
 * returns only once the checked event has happened. runOnce with a wait time drives single passes
 * where a test needs to count what a pass did.
 */
#include "Platform/Runtime/RunLoop.hpp"

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using platform::runtime::RunLoop;

TEST(RunLoop, TaskPostedFromAnotherThreadRunsOnTheLoopThread) {
    RunLoop loop;
    std::thread::id ranOn;
    std::thread poster([&] {
        loop.post([&] {
            ranOn = std::this_thread::get_id();
            loop.stop();
        });
    });
    // run blocks until the posted task calls stop, which it does on this thread.
    loop.run();
    poster.join();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(RunLoop, ReadSourceFiresUntilRemoved) {
    RunLoop loop;
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0);
    std::string got;
    RunLoop::SourceId source = 0;
    source = loop.addReadSource(fds[0], [&] {
        char buffer[16];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        got.append(buffer, static_cast<std::size_t>(n));
        // The source removes itself from inside its own callback; source is already set, because
        // callbacks only fire during run.
        loop.removeSource(source);
        loop.stop();
    });
    ASSERT_EQ(write(fds[1], "ping", 4), 4);
    loop.run();
    EXPECT_EQ(got, "ping");

    // Removed: new data no longer reaches the callback; a posted task still runs.
    ASSERT_EQ(write(fds[1], "more", 4), 4);
    bool posted = false;
    loop.post([&] { posted = true; });
    // One pass without waiting; the unread "more" would reach the callback if the source were
    // still registered.
    loop.runOnce(0);
    EXPECT_TRUE(posted);
    EXPECT_EQ(got, "ping");
    close(fds[0]);
    close(fds[1]);
}

TEST(RunLoop, TimersPostsAndStopBeforeRun) {
    RunLoop loop;
    std::vector<std::string> order;
    int ticks = 0;
    platform::runtime::TimerId repeating;
    // Invalidated inside its third fire, which then schedules a zero-delay one-shot that stops the
    // loop.
    repeating = loop.scheduleRepeating(0.001, 0, [&] {
        if (++ticks == 3) {
            loop.invalidate(repeating);
            loop.scheduleOnce(0, [&] {
                order.push_back("once");
                loop.stop();
            });
        }
    });
    loop.post([&] { order.push_back("posted"); });
    loop.run();
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(loop.isValid(repeating));
    // The posted task comes first, and the one-shot scheduled later still runs and stops the loop.
    EXPECT_EQ(order, (std::vector<std::string>{"posted", "once"}));

    loop.stop();
    loop.run(); // returns at once: the stop was already asked for
}

TEST(RunLoop, HeldTimersFireOnceWhenLetGo) {
    RunLoop loop;
    int ticks = 0;
    loop.scheduleRepeating(0.001, 0, [&] { ++ticks; });
    loop.holdTimers(true);
    bool posted = false;
    loop.post([&] { posted = true; });
    for (int i = 0; i < 3; ++i) {
        // Three passes of up to 0.005 each let several 0.001 periods go by while held, yet the
        // posted task still runs.
        loop.runOnce(0.005);
    }
    EXPECT_TRUE(posted);
    EXPECT_EQ(ticks, 0);
    loop.holdTimers(false);
    // After letting go, a single pass fires the timer.
    loop.runOnce(0);
    EXPECT_EQ(ticks, 1); // the fires missed while held are skipped
}

TEST(RunLoop, SignalToSelfReachesTheHandlerOnTheLoop) {
    struct sigaction before {};
    // The previous handler is saved so that it can be compared once the loop is destroyed.
    sigaction(SIGHUP, nullptr, &before);
    {
        RunLoop loop;
        std::vector<int> received;
        loop.onSignal(SIGHUP, [&](int signal) {
            received.push_back(signal);
            loop.stop();
        });
        // The signal is raised before run, so it has to be kept until the loop reaches its
        // handler.
        ASSERT_EQ(raise(SIGHUP), 0); // would end the process without the route
        loop.run();
        EXPECT_EQ(received, std::vector<int>{SIGHUP});

        // SIGUSR1 on this loop throws invalid_argument, and a signal on a second live loop throws
        // logic_error.
        EXPECT_THROW(loop.onSignal(SIGUSR1, [](int) {}), std::invalid_argument);
        RunLoop other;
        EXPECT_THROW(other.onSignal(SIGTERM, [](int) {}), std::logic_error);
    }
    // Read after the loop's scope has ended and the loop is destroyed.
    struct sigaction after {};
    sigaction(SIGHUP, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler); // the loop gave the signal back
}
