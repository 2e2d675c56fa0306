#include "Platform/Runtime/Process.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace platform::runtime {

namespace {

using Clock = std::chrono::steady_clock;

// Owns a descriptor for the length of a call.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }
    int get() const { return fd_; }
    void reset() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

private:
    int fd_;
};

// One start of an executable, prepared in full before anything is started, so that starting it
// allocates nothing (a forked child of a threaded process may not).
class Spawn {
public:
    // `stdoutFd` < 0 sends standard output to the null device as well.
    Spawn(const std::string& executable, const std::vector<std::string>& arguments, int stdoutFd,
          bool newSession)
        : executable_(executable) {
        posix_spawn_file_actions_init(&actions_);
        posix_spawnattr_init(&attributes_);
        posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
        if (stdoutFd >= 0) {
            posix_spawn_file_actions_adddup2(&actions_, stdoutFd, 1);
        } else {
            posix_spawn_file_actions_addopen(&actions_, 1, "/dev/null", O_WRONLY, 0);
        }
        posix_spawn_file_actions_addopen(&actions_, 2, "/dev/null", O_WRONLY, 0);
        // Descriptors opened elsewhere without close-on-exec must not leak into the child.
        posix_spawn_file_actions_addclosefrom_np(&actions_, 3);

        sigset_t none;
        sigemptyset(&none);
        sigset_t all;
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attributes_, &none);
        posix_spawnattr_setsigdefault(&attributes_, &all);
        short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        if (newSession) {
            flags |= POSIX_SPAWN_SETSID;
        } else {
            // Its own group, so a time-out reaches whatever the child started too.
            flags |= POSIX_SPAWN_SETPGROUP;
            posix_spawnattr_setpgroup(&attributes_, 0);
        }
        posix_spawnattr_setflags(&attributes_, flags);

        argv_.reserve(arguments.size() + 2);
        argv_.push_back(const_cast<char*>(executable_.c_str()));
        for (const auto& argument : arguments) {
            argv_.push_back(const_cast<char*>(argument.c_str()));
        }
        argv_.push_back(nullptr);
    }
    Spawn(const Spawn&) = delete;
    Spawn& operator=(const Spawn&) = delete;
    ~Spawn() {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attributes_);
    }

    // 0, or the errno of a failed start.
    int start(pid_t* pid) const {
        return posix_spawn(pid, executable_.c_str(), &actions_, &attributes_, argv_.data(), environ);
    }

private:
    const std::string& executable_;
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
    std::vector<char*> argv_;
};

// Moves a descriptor above the standard three so the child's set-up cannot clobber it.
int aboveStandard(int fd) {
    if (fd > 2) {
        return fd;
    }
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ::close(fd);
    return moved;
}

Clock::time_point deadlineAfter(double seconds) {
    if (!(seconds > 0)) {
        return Clock::now();
    }
    constexpr double forever = 1e9; // ~31 years
    if (seconds >= forever) {
        return Clock::time_point::max();
    }
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

timespec toTimespec(Clock::duration d) {
    const auto ns = std::max<long long>(
        0, static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count()));
    return timespec{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

void pause(Clock::duration d) {
    timespec remaining = toTimespec(d);
    while (nanosleep(&remaining, &remaining) == -1 && errno == EINTR) {
    }
}

// Reads what is there, up to `limit` bytes, without blocking; false once the writer side has
// closed. The limit keeps a child that writes without pause from holding off the deadline.
bool readAvailable(int fd, std::string& out, std::size_t limit) {
    std::array<char, 65536> buffer;
    for (std::size_t taken = 0; taken < limit;) {
        const ssize_t n = ::read(fd, buffer.data(), std::min(buffer.size(), limit - taken));
        if (n > 0) {
            out.append(buffer.data(), static_cast<std::size_t>(n));
            taken += static_cast<std::size_t>(n);
            continue;
        }
        if (n == 0) {
            return false;
        }
        if (errno == EINTR) {
            continue;
        }
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
    return true;
}

// Waits for output or the poll interval, whichever comes first, and reads up to `limit` bytes.
void waitForOutput(int fd, bool& open, std::string& out, Clock::duration wait, std::size_t limit) {
    if (!open) {
        pause(wait);
        return;
    }
    pollfd entry{fd, POLLIN, 0};
    const timespec timeout = toTimespec(wait);
    const int ready = ppoll(&entry, 1, &timeout, nullptr);
    if (ready > 0) {
        open = readAvailable(fd, out, limit);
    }
}

void fillEnding(ProcessResult& result, int status) {
    if (WIFEXITED(status)) {
        result.ending = ProcessResult::Ending::exited;
        result.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.ending = ProcessResult::Ending::signalled;
        result.signal = WTERMSIG(status);
    }
}

// True once the child has ended, without reaping it: while it is an unreaped zombie its id (and
// so its group id) cannot be handed to another process.
bool hasEnded(pid_t pid) {
    siginfo_t info{};
    while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == -1) {
        if (errno != EINTR) {
            return true;
        }
    }
    return info.si_pid == pid;
}

void terminateAndReap(pid_t pid, double grace) {
    // The child is named as well as its group: a child that moved to another group would
    // otherwise get no signal, and the wait below would last as long as it runs.
    kill(-pid, SIGTERM);
    kill(pid, SIGTERM);
    const auto until = deadlineAfter(grace);
    while (!hasEnded(pid) && Clock::now() < until) {
        pause(std::chrono::milliseconds(5));
    }
    // Whatever is left of the group (the child or what it started) is killed outright.
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
    }
}

} // namespace

ProcessResult runProcess(const std::string& executable, const std::vector<std::string>& arguments,
                         const ProcessOptions& options) {
    ProcessResult result;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) == -1) {
        result.error = errno;
        return result;
    }
    Descriptor reader(aboveStandard(fds[0]));
    Descriptor writer(aboveStandard(fds[1]));
    if (reader.get() < 0 || writer.get() < 0) {
        result.error = EMFILE;
        return result;
    }
    fcntl(reader.get(), F_SETFL, fcntl(reader.get(), F_GETFL) | O_NONBLOCK);

    pid_t pid = -1;
    const int spawnError = Spawn(executable, arguments, writer.get(), false).start(&pid);
    writer.reset();
    if (spawnError != 0) {
        result.error = spawnError;
        return result;
    }
    result.pid = pid;

    const auto deadline = deadlineAfter(options.timeout);
    const auto interval = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
        std::clamp(std::isfinite(options.pollInterval) ? options.pollInterval : 0.02, 0.001, 1.0)));
    bool open = true;
    std::string output;
    // One byte past the cap is enough to know the output is too large.
    const auto room = [&] { return std::min<std::size_t>(options.outputLimit - output.size() + 1, 1 << 20); };
    for (;;) {
        int status = 0;
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == -1 && errno == EINTR) {
            continue;
        }
        if (done == pid || done == -1) {
            // The child has written all it will, at most a pipe's worth is still unread; anything
            // beyond that comes from a process it left behind and is not waited for.
            if (open) {
                const int capacity = fcntl(reader.get(), F_GETPIPE_SZ);
                readAvailable(reader.get(), output,
                              std::min(room(), capacity > 0 ? static_cast<std::size_t>(capacity) : 65536));
            }
            if (output.size() > options.outputLimit) {
                result.ending = ProcessResult::Ending::outputTooLarge;
            } else if (done == pid) {
                fillEnding(result, status);
            } else {
                // Someone else reaped it: it ended, but how is unknown.
                result.ending = ProcessResult::Ending::exited;
            }
            if (result.ending != ProcessResult::Ending::outputTooLarge) {
                result.output = std::move(output);
            }
            return result;
        }
        const auto now = Clock::now();
        if (now >= deadline) {
            terminateAndReap(pid, options.terminateGrace);
            result.ending = ProcessResult::Ending::timedOut;
            return result;
        }
        waitForOutput(reader.get(), open, output, std::min<Clock::duration>(interval, deadline - now),
                      room());
        if (output.size() > options.outputLimit) {
            terminateAndReap(pid, options.terminateGrace);
            result.ending = ProcessResult::Ending::outputTooLarge;
            return result;
        }
    }
}

DetachedStart startDetached(const std::string& executable, const std::vector<std::string>& arguments) {
    // Started through an intermediate child that is reaped at once: the helper then belongs to
    // init, which reaps it when it ends, and never lingers here as a zombie.
    const Spawn spawn(executable, arguments, -1, true);
    DetachedStart start;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) == -1) {
        start.error = errno;
        return start;
    }
    Descriptor reader(fds[0]);
    Descriptor writer(fds[1]);
    const pid_t intermediate = ::fork();
    if (intermediate == 0) {
        DetachedStart report;
        report.error = spawn.start(&report.pid);
        if (report.error != 0) {
            report.pid = -1;
        }
        [[maybe_unused]] const ssize_t written = ::write(writer.get(), &report, sizeof report);
        ::_exit(0);
    }
    if (intermediate == -1) {
        start.error = errno;
        return start;
    }
    writer.reset();
    DetachedStart report;
    ssize_t got = -1;
    while ((got = ::read(reader.get(), &report, sizeof report)) == -1 && errno == EINTR) {
    }
    while (waitpid(intermediate, nullptr, 0) == -1 && errno == EINTR) {
    }
    if (got != static_cast<ssize_t>(sizeof report)) {
        start.error = ECHILD; // the intermediate ended without saying how the start went
        return start;
    }
    return report;
}

} // namespace platform::runtime
