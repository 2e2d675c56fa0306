// Locks on a place in the file system: the path's name outlives what lies there, so a folder
// deleted or renamed away never lets a second holder in, and its holder locks what lies there now
// in its place; a folder reached through another path is held all the same.
#include "Platform/Runtime/FileLock.hpp"
#include "Platform/Runtime/InstanceLock.hpp"
#include "Platform/Runtime/PathLock.hpp"
#include "Platform/Runtime/PlaceLock.hpp"
#include "Platform/Runtime/PrivateFolder.hpp"
#include "Support/TempDir.hpp"

#include <csignal>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

using namespace platform::runtime;
namespace fs = std::filesystem;

namespace {

constexpr auto folderKind = PlaceLock::Kind::folder;

TEST(PlaceLock, APlaceStaysHeldWhateverBecomesOfWhatLayThere) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& folder)> takeAway;
    };
    const Case cases[] = {
        {"deleted", [](const fs::path& folder) { fs::remove_all(folder); }},
        {"renamed away", [](const fs::path& folder) { fs::rename(folder, folder.parent_path() / "away"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        corvelane::testkit::TempDir base;
        const auto folder = base / "data";
        fs::create_directory(folder);
        auto lock = PlaceLock::tryLock(folder, folderKind);
        ASSERT_TRUE(lock);
        EXPECT_TRUE(lock->inPlace());

        c.takeAway(folder);
        EXPECT_FALSE(lock->inPlace());
        EXPECT_TRUE(PlaceLock::isHeld(folder));
        // Another holder that makes the folder again finds the place held.
        fs::create_directory(folder);
        EXPECT_FALSE(PlaceLock::tryLock(folder, folderKind).has_value());
        EXPECT_FALSE(FileLock::isHeld(folder)); // the new folder itself is nobody's yet

        ASSERT_TRUE(lock->retake());
        EXPECT_TRUE(lock->inPlace());
        EXPECT_TRUE(FileLock::isHeld(folder));
        EXPECT_FALSE(FileLock::isHeld(base / "away")); // what went away is let go of
        lock.reset();
        EXPECT_FALSE(PlaceLock::isHeld(folder));
        EXPECT_TRUE(PlaceLock::tryLock(folder, folderKind).has_value());
    }
}

// Two paths to one folder are two names: the folder's own lock keeps the second holder out, and
// once it holds the folder made again, its first holder can no longer take it back.
TEST(PlaceLock, AFolderReachedThroughAnotherPathIsHeldAllTheSame) {
    corvelane::testkit::TempDir base;
    const auto folder = base / "data";
    const auto alias = base / "alias" / "data";
    fs::create_directory(folder);
    fs::create_directory_symlink(base.path(), base / "alias");
    auto lock = PlaceLock::tryLock(folder, folderKind);
    ASSERT_TRUE(lock);
    EXPECT_TRUE(PlaceLock::isHeld(alias));
    EXPECT_FALSE(PlaceLock::tryLock(alias, folderKind).has_value());

    fs::remove_all(folder);
    fs::create_directory(folder);
    auto other = PlaceLock::tryLock(alias, folderKind);
    ASSERT_TRUE(other);
    EXPECT_FALSE(lock->retake());
    EXPECT_FALSE(lock->inPlace());
    EXPECT_TRUE(PlaceLock::isHeld(folder)); // by both names
    other.reset();
    EXPECT_TRUE(lock->retake());
    EXPECT_THROW(PlaceLock::tryLock(base / "missing", folderKind), std::system_error);
}

TEST(InstanceLock, ARuntimeFolderDeletedStaysLockedUntilMadeAgain) {
    corvelane::testkit::TempDir base;
    const auto folder = preparePrivateFolder(base.path(), "app.ostrel.corvelane");
    auto lock = InstanceLock::acquire(folder);
    ASSERT_TRUE(lock);
    fs::remove_all(folder);
    EXPECT_FALSE(lock->inPlace());
    EXPECT_TRUE(InstanceLock::isHeld(folder));
    ASSERT_EQ(preparePrivateFolder(base.path(), "app.ostrel.corvelane"), folder);
    EXPECT_FALSE(InstanceLock::acquire(folder).has_value());
    ASSERT_TRUE(lock->retake());
    EXPECT_TRUE(lock->inPlace());
    EXPECT_TRUE(FileLock::isHeld(folder / "instance.lock"));
    // Made again open to others, it is not taken.
    fs::remove_all(folder);
    fs::create_directory(folder);
    chmod(folder.c_str(), 0755);
    EXPECT_THROW(lock->retake(), PrivateFolderError);
}

// Lookers wait in the holder's queue until it lets go of them. Once they fill it, the name shows
// nobody's (a full queue proves nothing, as anyone can make one), while the file lock still keeps a
// second holder out; letting go shows the holder again.
TEST(PlaceLock, AHolderLookedAtMoreThanItsQueueHoldsIsStillKeptByItsFileLock) {
    corvelane::testkit::TempDir base;
    const auto path = base / "data";
    fs::create_directory(path);
    auto lock = PlaceLock::tryLock(path, folderKind);
    ASSERT_TRUE(lock);
    constexpr int mostLooks = 20000; // well beyond any queue a listening socket keeps
    int looks = 0;
    while (PathLock::isHeld(path) && looks < mostLooks) {
        ++looks;
    }
    ASSERT_LT(looks, mostLooks);
    EXPECT_GT(looks, 0);
    EXPECT_TRUE(PlaceLock::isHeld(path));
    EXPECT_FALSE(PlaceLock::tryLock(path, folderKind).has_value());
    EXPECT_THROW(PathLock::tryLock(path), std::system_error);

    lock->forgetLookers();
    EXPECT_TRUE(PathLock::isHeld(path));
    EXPECT_FALSE(PathLock::isHeld(base / "other"));
    lock.reset();
    EXPECT_FALSE(PlaceLock::isHeld(path));
}

// The name's socket address, as another process would bind it.
struct NameAddress {
    sockaddr_un address{};
    socklen_t length = 0;
    explicit NameAddress(const fs::path& path) {
        const std::string name = PathLock::name(path);
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + 1, name.data(), name.size());
        length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    }
    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&address); }
};

// Anyone can bind the name: a socket there that is no holder of this user's (another user's, one
// that does not listen, or one whose queue is full) takes no lock of this user's, and keeps no one
// out of the place, which its file lock then guards alone. The lock without the name holds no
// socket: letting go of lookers and of the lock touches no descriptor it did not open.
TEST(PlaceLock, ANameTakenByAnotherProcessLeavesTheFolderLockToGuardThePlace) {
    enum class Socket { bound, listening, full };
    struct Squatter {
        const char* who;
        bool anotherUser;
        Socket socket;
    };
    for (const auto& squatter :
         {Squatter{"a socket of this user's that does not listen", false, Socket::bound},
          Squatter{"a socket of this user's with a full queue", false, Socket::full},
          Squatter{"another user's listening socket", true, Socket::listening},
          Squatter{"another user's socket that does not listen", true, Socket::bound},
          Squatter{"another user's socket with a full queue", true, Socket::full}}) {
        if (squatter.anotherUser && geteuid() != 0) {
            continue; // only root can hold a socket as another user
        }
        corvelane::testkit::TempDir base;
        const auto path = base / "data";
        fs::create_directory(path);
        const NameAddress address(path);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            bool held = (!squatter.anotherUser || setuid(65534) == 0) &&
                        prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && // gone with a test that fails hard
                        bind(fd, address.get(), address.length) == 0;
            if (squatter.socket != Socket::bound) {
                // A queue of none holds one connection: the squatter's own fills it.
                held = held && listen(fd, squatter.socket == Socket::full ? 0 : 8) == 0 &&
                       (squatter.socket != Socket::full ||
                        connect(socket(AF_UNIX, SOCK_STREAM, 0), address.get(), address.length) == 0);
            }
            const char answer = held ? 'y' : 'n';
            (void)!write(ready[1], &answer, 1);
            pause();
            _exit(0);
        }
        char answer = 'n';
        ASSERT_EQ(read(ready[0], &answer, 1), 1);
        ASSERT_EQ(answer, 'y') << squatter.who;

        EXPECT_THROW(PathLock::tryLock(path), std::system_error) << squatter.who;
        EXPECT_FALSE(PathLock::isHeld(path)) << squatter.who;
        // Standard input, which is what a lock that read a name it had not taken came to close.
        const bool inputOpen = fcntl(STDIN_FILENO, F_GETFD) != -1;
        auto lock = PlaceLock::tryLock(path, folderKind);
        EXPECT_TRUE(lock.has_value()) << squatter.who;
        EXPECT_TRUE(PlaceLock::isHeld(path)) << squatter.who;
        EXPECT_FALSE(PlaceLock::tryLock(path, folderKind).has_value()) << squatter.who;
        if (lock) {
            lock->forgetLookers();
        }
        lock.reset();
        EXPECT_EQ(fcntl(STDIN_FILENO, F_GETFD) != -1, inputOpen) << squatter.who;

        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        close(ready[0]);
        close(ready[1]);
        EXPECT_TRUE(PathLock::tryLock(path).has_value()) << squatter.who;
    }
}

} // namespace
