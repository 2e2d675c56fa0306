#pragma once

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace corvelane::testkit {

// An X server of the test's own, stopped at the end: Xvfb on a display no other server holds. It
// says through a pipe when it accepts connections. No display already present is used.
class Xvfb {
public:
    explicit Xvfb(const std::string& screen = "1600x1000x24") {
        // A number of this process's own, far from the usual ones, so that test runs side by side
        // (even ones that cannot see each other's processes) do not meet.
        const int first = 200 + static_cast<int>(::getpid() % 20000) * 3;
        for (int display = first; display < first + 60; ++display) {
            if (std::filesystem::exists("/tmp/.X" + std::to_string(display) + "-lock") ||
                std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(display))) {
                continue;
            }
            if (start(display, screen)) {
                display_ = ":" + std::to_string(display);
                return;
            }
        }
        throw std::runtime_error("Xvfb did not start (scripts/setup installs it)");
    }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;
    ~Xvfb() { stop(); }

    const std::string& display() const { return display_; }

private:
    // Starts the server on `display`; false when it ends instead of becoming ready (taken meanwhile).
    bool start(int display, const std::string& screen) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe failed");
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3); // the copy on 3 stays open in the child
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const std::string name = ":" + std::to_string(display);
        // -noreset: the server stays up as clients come and go (a reset would refuse the next one).
        const char* argv[] = {"Xvfb",         name.c_str(), "-displayfd", "3",        "-screen", "0",
                              screen.c_str(), "-nolisten",  "tcp",        "-noreset", nullptr};
        const int spawned =
            ::posix_spawn(&pid_, "/usr/bin/Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (spawned != 0) {
            ::close(fds[0]);
            pid_ = -1;
            throw std::runtime_error("cannot start /usr/bin/Xvfb (scripts/setup installs it)");
        }
        std::string ready;
        pollfd readable{fds[0], POLLIN, 0};
        while (ready.find('\n') == std::string::npos && ::poll(&readable, 1, 20000) > 0) {
            char buffer[16];
            const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            ready.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(fds[0]);
        if (ready.find('\n') == std::string::npos) {
            stop();
            return false;
        }
        return true;
    }

    void stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
            }
            pid_ = -1;
        }
    }

    pid_t pid_ = -1;
    std::string display_;
};

} // namespace corvelane::testkit
