/*
 * Tests runProcess and startDetached by starting real child processes. Each runProcess call
 * returns a ProcessResult. Its ending tells whether the child exited, was signalled, timed out,
 * wrote past the output limit or failed to start, and the result also holds the captured output
 * and the pid. expectReaped then checks that the pid is neither a child nor a live process. Other
 * tests read /proc from inside the child to see what it inherited: descriptors, signal mask and
 * dispositions, and its session.
 */
#include "Platform/Runtime/Process.hpp"
#include "Support/TempDir.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::runtime::ProcessOptions;
using platform::runtime::ProcessResult;
using platform::runtime::runProcess;
using platform::runtime::startDetached;

namespace {

// The child's id is free again: reaped, and no longer a process.
void expectReaped(pid_t pid) {
    ASSERT_GT(pid, 0);
    errno = 0;
    // With WNOHANG, a live child would give 0 and an unreaped one its pid; only -1 with ECHILD
    // shows it was reaped.
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    errno = 0;
    // Signal 0 only tests existence; ESRCH means no process with that id remains.
    EXPECT_EQ(kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

// Returns the text after "Name:" on the first matching line of /proc status text, leading
// whitespace included; an absent field gives an empty string.
std::string field(const std::string& status, const std::string& name) {
    std::istringstream lines(status);
    for (std::string line; std::getline(lines, line);) {
        // rfind from position 0 only matches at the start, so this is a prefix test.
        if (line.rfind(name + ":", 0) == 0) {
            return line.substr(name.size() + 1);
        }
    }
    return "";
}

} // namespace

TEST(Process, ATimedOutChildIgnoringTermIsKilledAndReaped) {
    ProcessOptions options;
    // Short time-out and grace, so the ignored TERM is followed quickly by a kill.
    options.timeout = 0.05;
    options.terminateGrace = 0.05;
    const auto result =
        runProcess("/bin/sh", {"-c", "trap '' TERM; echo started; exec /bin/sleep 60"}, options);
    // The shell ignores TERM and the exec'd sleep inherits that, so only a kill ends it; the
    // output is empty even though "started" was printed, showing that a timed-out run keeps none.
    EXPECT_EQ(result.ending, ProcessResult::Ending::timedOut);
    EXPECT_EQ(result.output, "");
    expectReaped(result.pid);
}

TEST(Process, ATimedOutChildThatLeftItsGroupIsStillEnded) {
    const corvelane::testkit::TempDir dir;
    const auto marker = dir / "left-group";
    ProcessOptions options;
    // exit 2 if setpgrp fails, so a child that could not change groups shows as exited rather than
    // timedOut.
    options.timeout = 2;
    options.terminateGrace = 0.05;
    // Joins this test's group, then outlives the time-out; it leaves a mark if nobody ends it.
    const auto result = runProcess("/usr/bin/perl",
                                   {"-e",
                                    "setpgrp(0, getpgrp(getppid())) or exit 2; sleep 6; "
                                    "open(my $f, '>', $ARGV[0]);",
                                    marker.string()},
                                   options);
    EXPECT_EQ(result.ending, ProcessResult::Ending::timedOut);
    EXPECT_FALSE(std::filesystem::exists(marker));
    expectReaped(result.pid);
}

TEST(Process, ReportsExitSignalAndFailedStart) {
    const auto exited = runProcess("/bin/sh", {"-c", "printf out; exit 7"});
    EXPECT_EQ(exited.ending, ProcessResult::Ending::exited);
    EXPECT_EQ(exited.exitStatus, 7);
    EXPECT_EQ(exited.output, "out");
    expectReaped(exited.pid);

    // $$ is the shell's own pid, so the shell kills itself with SIGKILL.
    const auto signalled = runProcess("/bin/sh", {"-c", "kill -KILL $$"});
    EXPECT_EQ(signalled.ending, ProcessResult::Ending::signalled);
    EXPECT_EQ(signalled.signal, SIGKILL);

    // A failed exec is reported as failedToStart with ENOENT and pid -1, not as an exit status.
    const auto missing = runProcess("/nonexistent/tool", {});
    EXPECT_EQ(missing.ending, ProcessResult::Ending::failedToStart);
    EXPECT_EQ(missing.error, ENOENT);
    EXPECT_EQ(missing.pid, -1);
}

TEST(Process, ArgumentsAreNeverInterpretedByAShell) {
    // Each argument reaches printf as one word; a shell would have split, substituted and globbed
    // them.
    const auto result = runProcess("/usr/bin/printf", {"%s|", "a b", "$(id)", "; rm -rf /", "*"});
    EXPECT_EQ(result.output, "a b|$(id)|; rm -rf /|*|");
}

TEST(Process, ChildGetsNullInputAndErrorAndNoOtherDescriptors) {
    const int opened = open("/dev/zero", O_RDONLY);
    const int leaked = dup2(opened, 50); // deliberately without close-on-exec
    close(opened);
    ASSERT_EQ(leaked, 50);
    // readlink prints what descriptors 0 and 2 point at inside the child.
    const auto standard = runProcess("/usr/bin/readlink", {"/proc/self/fd/0", "/proc/self/fd/2"});
    EXPECT_EQ(standard.output, "/dev/null\n/dev/null\n");
    const auto inherited =
        runProcess("/bin/sh", {"-c", "if [ -e /proc/$$/fd/50 ]; then echo leaked; else echo clean; fi"});
    close(leaked);
    EXPECT_EQ(inherited.output, "clean\n");
}

TEST(Process, ChildStartsWithAnEmptySignalMaskAndDefaultDispositions) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    // The test ignores TERM and blocks HUP in itself first, so a child that merely inherited these
    // would show them in SigIgn and SigBlk.
    sigaction(SIGTERM, &ignore, &previous);
    sigset_t blocked, previousMask;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &blocked, &previousMask);

    const auto result = runProcess("/bin/cat", {"/proc/self/status"});

    // Restored before the ASSERT below, so a failure there cannot leave the test process changed.
    pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    sigaction(SIGTERM, &previous, nullptr);
    ASSERT_EQ(result.ending, ProcessResult::Ending::exited);
    // Only the classic signals count; the C library keeps its own real-time ones.
    const auto classic = [&](const char* name) {
        // The status fields are hex bitmasks in which bit n-1 stands for signal n; the mask keeps
        // signals 1 to 31.
        return std::stoull(field(result.output, name), nullptr, 16) & 0x7fffffffULL;
    };
    EXPECT_EQ(classic("SigBlk"), 0u);
    EXPECT_EQ(classic("SigIgn"), 0u);
}

TEST(Process, OutputPastTheLimitEndsTheChildAsAFailure) {
    struct Case {
        std::size_t limit;
        ProcessResult::Ending ending;
        std::size_t kept;
    };
    // head writes exactly 65536 bytes: a limit of 65536 keeps all of them, while one byte less
    // ends the run as outputTooLarge and keeps no output.
    for (const auto& c : {Case{65536, ProcessResult::Ending::exited, 65536},
                          Case{65535, ProcessResult::Ending::outputTooLarge, 0}}) {
        ProcessOptions options;
        options.outputLimit = c.limit;
        const auto result = runProcess("/usr/bin/head", {"-c", "65536", "/dev/zero"}, options);
        EXPECT_EQ(result.ending, c.ending) << c.limit;
        EXPECT_EQ(result.output.size(), c.kept) << c.limit;
        expectReaped(result.pid);
    }
    // A child that never stops writing is ended once it passes the default limit.
    ProcessOptions patient;
    // A long time-out so that only the default output limit can end yes.
    patient.timeout = 60;
    const auto endless = runProcess("/usr/bin/yes", {}, patient);
    EXPECT_EQ(endless.ending, ProcessResult::Ending::outputTooLarge);
    EXPECT_EQ(endless.output, "");
    expectReaped(endless.pid);
}

TEST(Process, DetachedStartsRunInANewSessionAndLeaveNoZombies) {
    corvelane::testkit::TempDir temp;
    const auto fifo = temp / "stat";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The fifo path becomes the script's $1; "sh" fills $0.
    const auto start = startDetached("/bin/sh", {"-c", "cat /proc/$$/stat > \"$1\"", "sh", fifo.string()});
    ASSERT_GT(start.pid, 0);
    std::ifstream in(fifo); // opens once the child does, and ends when the child closes it
    std::string pid, name, state, parent, group, session;
    in >> pid >> name >> state >> parent >> group >> session;
    EXPECT_EQ(pid, std::to_string(start.pid));
    EXPECT_EQ(session, std::to_string(start.pid)); // the child leads its own session

    for (int i = 0; i < 5; ++i) {
        ASSERT_GT(startDetached("/bin/true", {}).pid, 0);
    }
    // None of them is a child of this process, running or ended.
    errno = 0;
    // waitpid(-1) gives ECHILD only when this process has no children at all, so this covers the
    // shell started above as well as the five started here.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);

    // A failed detached start reports its errno through error.
    EXPECT_EQ(startDetached("/nonexistent/installer", {}).error, ENOENT);
}
