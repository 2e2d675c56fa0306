// Only the user's own copy keeps the user's copy out: another user's socket on the names of the
// app's locks, answering or not, with its queue full or not, keeps no one out, and the folders'
// own locks still let one copy run. A process that holds the runtime folder's lock and never
// listens makes no launch, link or cue end as if it had run or been acted on.
#include "LiveAppRig.hpp"
#include "Platform/Runtime/FileLock.hpp"
#include "Platform/Runtime/InstanceLock.hpp"
#include "Platform/Runtime/PathLock.hpp"
#include "Platform/Runtime/PrivateFolder.hpp"
#include "ShowChecks.hpp"

#include <csignal>
#include <cstddef>
#include <cstring>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace corvelane {
namespace {

using testkit::describe;
using testkit::glyphs;
using testkit::LiveAppRig;
using testkit::showIsOnTheMac;
using testkit::waitUntilPutBack;
namespace fs = std::filesystem;

const std::string alreadyRunning = "Corvelane is already running for this user.\n";
constexpr uid_t nobody = 65534;

// The runtime folder `name` of the rig as the app makes it for itself.
fs::path appFolder(const LiveAppRig& rig, const std::string& name) {
    return platform::runtime::preparePrivateFolder(rig.runtimeDir(name), "app.ostrel.corvelane");
}

// How another user's process holds a lock's name.
enum class Squat {
    fullQueue, // listens with a queue of none, which its own connection fills
    silent,    // bound, not listening
    answering, // listens, and takes and closes every connection
};

// A process that turns into `nobody` and binds the names of `paths`' locks before the user's copy
// does; killed when the test ends.
class Squatter {
public:
    Squatter(Squat how, const std::vector<fs::path>& paths) {
        std::vector<sockaddr_un> addresses;
        std::vector<socklen_t> lengths;
        for (const auto& path : paths) {
            // The name as the user's copy computes it, so before turning into another user.
            const std::string name = platform::runtime::PathLock::name(path);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path + 1, name.data(), name.size());
            addresses.push_back(address);
            lengths.push_back(static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size()));
        }
        int ready[2];
        if (pipe(ready) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            // Gone with a test that fails hard (the setting goes with the user, so it is made after).
            bool held = setuid(nobody) == 0 && prctl(PR_SET_PDEATHSIG, SIGKILL) == 0;
            std::vector<pollfd> listening;
            for (std::size_t i = 0; i < addresses.size() && held; ++i) {
                const auto* address = reinterpret_cast<const sockaddr*>(&addresses[i]);
                const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
                held = bind(fd, address, lengths[i]) == 0;
                if (how == Squat::fullQueue) {
                    held = held && listen(fd, 0) == 0 &&
                           connect(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0), address, lengths[i]) == 0;
                } else if (how == Squat::answering) {
                    held = held && listen(fd, 8) == 0;
                    listening.push_back({fd, POLLIN, 0});
                }
            }
            const char answer = held ? 'y' : 'n';
            (void)!write(ready[1], &answer, 1);
            for (;;) {
                if (listening.empty() || poll(listening.data(), listening.size(), -1) < 0) {
                    pause();
                }
                for (const auto& listener : listening) {
                    if ((listener.revents & POLLIN) != 0) {
                        close(accept(listener.fd, nullptr, nullptr));
                    }
                }
            }
        }
        char answer = 'n';
        held_ = pid_ > 0 && read(ready[0], &answer, 1) == 1 && answer == 'y';
        close(ready[0]);
        close(ready[1]);
    }
    ~Squatter() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Squatter(const Squatter&) = delete;
    Squatter& operator=(const Squatter&) = delete;

    // Whether it holds every name.
    bool held() const { return held_; }

private:
    pid_t pid_ = -1;
    bool held_ = false;
};

TEST(LiveAppLockHolders, AnotherUsersSocketsOnTheLockNamesKeepNoOneOut) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can hold a socket as another user";
    }
    for (const auto& [how, what] : {std::pair{Squat::fullQueue, "a full queue"},
                                    std::pair{Squat::silent, "a socket that does not listen"},
                                    std::pair{Squat::answering, "a socket that answers"}}) {
        SCOPED_TRACE(what);
        LiveAppRig rig;
        const auto before = rig.userVisible();
        const std::map<std::string, std::string> elsewhere = {
            {"XDG_RUNTIME_DIR", rig.runtimeDir("runtime-2")}};
        // Every name the user's copies lock: the data folder, and the instance lock of each runtime
        // folder they start from.
        const Squatter squatter(how, {rig.support(),
                                      platform::runtime::InstanceLock::file(appFolder(rig, "runtime")),
                                      platform::runtime::InstanceLock::file(appFolder(rig, "runtime-2"))});
        ASSERT_TRUE(squatter.held());

        rig.launch();
        ASSERT_TRUE(rig.waitUntilLive(rig.pid())) << rig.output();
        std::string output;
        EXPECT_EQ(rig.run(CORVELANE_APP, {"corvelane://start"}, &output), 0) << output;
        EXPECT_TRUE(LiveAppRig::waitUntil([&] { return showIsOnTheMac(rig); }, LiveAppRig::settleTime))
            << describe(rig);

        // The user's own second copy is still kept out by the live one.
        EXPECT_EQ(rig.run(CORVELANE_APP, {}, &output, elsewhere), 1);
        EXPECT_EQ(output, alreadyRunning);
        EXPECT_EQ(rig.run(CORVELANE_APP, {}, &output), 0) << output; // it hands over to the live one
        const auto listed = glyphs(rig);
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(listed[0].value("ownerPID", 0), rig.pid());

        EXPECT_EQ(rig.run(CORVELANE_APP, {"corvelane://stop"}, &output), 0) << output;
        EXPECT_TRUE(waitUntilPutBack(rig, before)) << rig.userVisible().dump(1);
        rig.signal(SIGTERM);
        EXPECT_EQ(rig.waitForExit(), 0);
    }
}

// The lock file held (as a copy hung before it listens would hold it, or any process): a launch
// waits for the holder to listen as long as a link would, then says what it found and ends with
// status 1, as do a link and a cue, and nothing changes. Let go of, the lock is the next launch's.
TEST(LiveAppLockHolders, AProcessHoldingTheInstanceLockWithoutListeningMakesNoLaunchEndAsIfItRan) {
    LiveAppRig rig;
    const auto before = rig.userVisible();
    const auto lockFile = platform::runtime::InstanceLock::file(appFolder(rig, "runtime"));
    auto held = platform::runtime::FileLock::tryLock(lockFile);
    ASSERT_TRUE(held);

    const std::string doesNotAnswer =
        "Corvelane: another process holds its instance lock and does not answer, so the ";
    const std::vector<std::pair<std::vector<std::string>, std::string>> launches = {
        {{},
         "Corvelane cannot take its instance lock, so it does not run (another process holds " +
             lockFile.string() + " and does not answer).\n"},
        {{"corvelane://start"}, doesNotAnswer + "link did not get through.\n"},
        {{"--cue", "start"}, doesNotAnswer + "cue did not get through.\n"},
    };
    std::vector<LiveAppRig::Child> started;
    for (const auto& launch : launches) {
        started.push_back(rig.start(CORVELANE_APP, launch.first));
    }
    for (std::size_t i = 0; i < launches.size(); ++i) {
        std::string output;
        EXPECT_EQ(rig.finish(started[i], &output, 60), 1) << output;
        EXPECT_EQ(output, launches[i].second);
    }
    EXPECT_TRUE(glyphs(rig).empty());
    EXPECT_EQ(rig.userVisible(), before);

    rig.launch({"corvelane://start"});
    held.reset();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid())) << rig.output();
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return showIsOnTheMac(rig); }, LiveAppRig::settleTime))
        << describe(rig);
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
    EXPECT_EQ(rig.userVisible(), before);
}

} // namespace
} // namespace corvelane
