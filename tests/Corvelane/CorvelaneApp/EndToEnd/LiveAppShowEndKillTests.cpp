// The built app killed at each step of a show's end and started again: the show has exactly one
// run sheet, the one it saved or the one its recovery makes, and the Mac is put back. To make the
// kill land at a step whatever the machine's load, strace is attached to the live app just before
// the share ends and holds it at the first call of that step on one file: its first look at
// runsheets.json (before the sheet is written), or its removal of journal.json (the journal
// letting go). The test kills the app once it is held there.
#include "LiveAppRig.hpp"
#include "ShowChecks.hpp"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

namespace corvelane {
namespace {

using testkit::LiveAppRig;
using testkit::waitUntilPutBack;

const char* const strace = "/usr/bin/strace";

// The system calls the hold catches, and which of their arguments is the path (x86-64 numbers).
struct PathCall {
    long number;
    int pathArgument;
};
const std::map<std::string, std::vector<PathCall>> pathCalls{
    {"stat,lstat,newfstatat,statx", {{4, 0}, {6, 0}, {262, 1}, {332, 1}}},
    {"unlink,unlinkat", {{87, 0}, {263, 1}}},
};

// The path a stopped process's system call is given, when it is one of `calls`: read from the
// process's memory at the address /proc/<pid>/syscall names.
std::optional<std::string> pathInCall(pid_t pid, const std::vector<PathCall>& calls) {
    std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
    std::string line;
    std::getline(syscall, line);
    std::istringstream fields(line);
    long number = -1;
    if (!(fields >> number)) {
        return std::nullopt; // running
    }
    std::vector<unsigned long> arguments;
    for (std::string field; fields >> field;) {
        arguments.push_back(std::stoul(field, nullptr, 16));
    }
    for (const auto& call : calls) {
        if (call.number != number || arguments.size() <= static_cast<std::size_t>(call.pathArgument)) {
            continue;
        }
        const int memory = ::open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
        if (memory < 0) {
            return std::nullopt;
        }
        std::string path(4096, '\0');
        const auto n =
            ::pread(memory, path.data(), path.size(), static_cast<off_t>(arguments[call.pathArgument]));
        ::close(memory);
        if (n <= 0) {
            return std::nullopt;
        }
        path.resize(std::min(path.find('\0'), static_cast<std::size_t>(n)));
        return path;
    }
    return std::nullopt;
}

// strace attached to the running app, holding it for ten minutes at the first of `calls` on `file`.
// Reaped, once the app is killed, at the latest when the test is done with it.
class Hold {
public:
    Hold(LiveAppRig& rig, const std::filesystem::path& file, const std::string& calls)
        : rig_(rig), file_(file), calls_(pathCalls.at(calls)) {
        // The app reaches its files by name within its data folder's descriptor.
        tracer_ = rig.start(strace, {"-f", "-qq", "-o", "/dev/null", "-p", std::to_string(rig.pid()), "-P",
                                     file.string(), "-P", file.filename().string(), "-e", "trace=" + calls,
                                     "-e", "inject=" + calls + ":delay_enter=600000000"});
    }
    ~Hold() { reap(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

    // Until strace has attached to the app.
    bool attached() const {
        return LiveAppRig::waitUntil(
            [&] {
                std::ifstream status("/proc/" + std::to_string(rig_.pid()) + "/status");
                for (std::string line; std::getline(status, line);) {
                    if (line.rfind("TracerPid:", 0) == 0) {
                        return std::stol(line.substr(10)) != 0;
                    }
                }
                return false;
            },
            20);
    }
    // Until the app is held in its call on the file.
    bool holding() const {
        return LiveAppRig::waitUntil(
            [&] {
                const auto path = pathInCall(rig_.pid(), calls_);
                return path == file_.string() || path == file_.filename().string();
            },
            60);
    }
    // What strace said, once it has ended (with the app).
    std::string reap() {
        std::string said;
        if (tracer_.pid > 0) {
            rig_.finish(tracer_, &said);
            tracer_.pid = -1;
        }
        return said;
    }

private:
    LiveAppRig& rig_;
    std::filesystem::path file_;
    std::vector<PathCall> calls_;
    LiveAppRig::Child tracer_;
};

TEST(LiveAppShowEndKill, AKillAtEachStepOfAShowsEndLeavesOneSheetOfItAndTheMacPutBack) {
    if (!std::filesystem::exists(strace)) {
        GTEST_SKIP() << "no strace";
    }
    struct Step {
        std::string name;
        // The file and the calls on it the app is held at; none: not held.
        std::optional<std::pair<std::string, std::string>> hold;
        // The end reason of the one sheet after the relaunch.
        std::string reason;
    };
    const Step steps[] = {
        {"before the sheet is saved", std::pair{"runsheets.json", "stat,lstat,newfstatat,statx"},
         "recovered"},
        {"after the sheet is saved, before the journal lets go", std::pair{"journal.json", "unlink,unlinkat"},
         "captureEnded"},
        {"after both", std::nullopt, "captureEnded"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE("killed " + step.name);
        LiveAppRig rig;
        const auto before = rig.userVisible();
        ASSERT_TRUE(testkit::launchIntoAShow(rig)) << testkit::describe(rig);

        std::optional<Hold> hold;
        if (step.hold) {
            hold.emplace(rig, rig.support() / step.hold->first, step.hold->second);
            ASSERT_TRUE(hold->attached()) << hold->reap();
        }
        rig.stopSharing();
        if (hold) {
            const bool held = hold->holding();
            rig.signal(SIGKILL);
            // Its end reaches this process once strace has seen it and ended too.
            const auto said = hold->reap();
            EXPECT_EQ(rig.waitForExit(), 128 + SIGKILL);
            ASSERT_TRUE(held) << said << rig.userVisible().dump(1);
        } else {
            ASSERT_TRUE(LiveAppRig::waitUntil(
                [&] { return rig.runSheets().size() == 1 && !rig.journalExists(); }, LiveAppRig::settleTime));
            rig.signal(SIGKILL);
            EXPECT_EQ(rig.waitForExit(), 128 + SIGKILL);
        }

        rig.launch();
        ASSERT_TRUE(rig.waitUntilLive(rig.pid())) << rig.output();
        // Live means recovered, its sheet saved.
        const auto sheets = rig.runSheets();
        ASSERT_EQ(sheets.size(), 1u) << sheets.dump(1);
        EXPECT_EQ(sheets[0]["reason"], step.reason);
        EXPECT_TRUE(waitUntilPutBack(rig, before)) << rig.userVisible().dump(1);

        rig.signal(SIGTERM);
        EXPECT_EQ(rig.waitForExit(), 0);
        EXPECT_EQ(rig.runSheets().size(), 1u);
    }
}

} // namespace
} // namespace corvelane
