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
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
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

// Lookers connect to the holder: one looked at more often than it lets go of them still counts
// as held, and letting go makes room again.
TEST(PathLock, AHolderLookedAtOftenStillCountsAsHeld) {
    corvelane::testkit::TempDir base;
    auto lock = PathLock::tryLock(base / "data");
    ASSERT_TRUE(lock);
    constexpr int looks = 5000; // more than a listening socket keeps waiting
    int held = 0;
    for (int i = 0; i < looks; ++i) {
        held += PathLock::isHeld(base / "data") ? 1 : 0;
    }
    EXPECT_EQ(held, looks);
    lock->forgetLookers();
    EXPECT_TRUE(PathLock::isHeld(base / "data"));
    EXPECT_FALSE(PathLock::isHeld(base / "other"));
    lock.reset();
    EXPECT_FALSE(PathLock::isHeld(base / "data"));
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

// Anyone can bind the name: a socket there that is no holder of this user's (another user's, or
// one that does not answer) takes no lock of this user's, and keeps no one out of the place, which
// its file lock then guards alone.
TEST(PlaceLock, ANameTakenByAnotherProcessLeavesTheFolderLockToGuardThePlace) {
    struct Squatter {
        const char* who;
        bool anotherUser;
        bool listens;
    };
    for (const auto& squatter : {Squatter{"a socket of this user's that does not answer", false, false},
                                 Squatter{"another user's listening socket", true, true},
                                 Squatter{"another user's socket that does not answer", true, false}}) {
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
            const bool held = (!squatter.anotherUser || setuid(65534) == 0) &&
                              bind(fd, address.get(), address.length) == 0 &&
                              (!squatter.listens || listen(fd, 8) == 0);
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
        auto lock = PlaceLock::tryLock(path, folderKind);
        EXPECT_TRUE(lock.has_value()) << squatter.who;
        EXPECT_TRUE(PlaceLock::isHeld(path)) << squatter.who;
        EXPECT_FALSE(PlaceLock::tryLock(path, folderKind).has_value()) << squatter.who;
        lock.reset();

        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        close(ready[0]);
        close(ready[1]);
        EXPECT_TRUE(PathLock::tryLock(path).has_value()) << squatter.who;
    }
}

} // namespace
