/*
 * Tests DiskReserve, which holds disk space as a file at a name inside an opened folder; the file
 * grows on request and is removed on release. Two helpers measure the space the file really
 * occupies and the folder's free space. With them the tests check that a hold takes real space and
 * that a refused hold takes none.
 */
#include "Foundation/AtomicFile.hpp"
#include "Foundation/DiskReserve.hpp"
#include "Foundation/StateFolder.hpp"
#include "Support/FullFolder.hpp"
#include "Support/TempDir.hpp"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <utility>

using namespace base;
namespace fs = std::filesystem;

namespace {

// Bytes of the disk really taken by the file, not only its size.
std::uintmax_t allocated(const fs::path& file) {
    struct stat info {};
    // st_blocks counts 512-byte units, whatever the file system's own block size.
    return ::stat(file.c_str(), &info) == 0 ? static_cast<std::uintmax_t>(info.st_blocks) * 512 : 0;
}

std::uintmax_t freeBytes(const fs::path& folder) {
    struct statvfs info {};
    ::statvfs(folder.c_str(), &info);
    // Space open to unprivileged users: available blocks times fragment size.
    return static_cast<std::uintmax_t>(info.f_bavail) * info.f_frsize;
}

} // namespace

TEST(DiskReserve, HoldsAtLeastWhatIsAskedUntilReleased) {
    corvelane::testkit::TempDir dir;
    const UniqueFd folder = openFolder(dir.path());
    DiskReserve reserve({folder, "journal.reserve"});
    const auto path = dir / "journal.reserve";
    // A new reserve holds nothing, so it has nothing to release.
    EXPECT_EQ(reserve.bytes(), 0u);
    EXPECT_FALSE(reserve.release());

    ASSERT_TRUE(reserve.holdAtLeast(10000));
    EXPECT_EQ(reserve.bytes(), 10000u);
    EXPECT_GE(allocated(path), 10000u);
    // Grown when asked for more, never shrunk.
    EXPECT_TRUE(reserve.holdAtLeast(5000));
    EXPECT_EQ(reserve.bytes(), 10000u);
    EXPECT_TRUE(reserve.holdAtLeast(70000));
    EXPECT_EQ(reserve.bytes(), 70000u);
    EXPECT_GE(allocated(path), 70000u);

    EXPECT_TRUE(reserve.release());
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(reserve.bytes(), 0u);
}

TEST(DiskReserve, WhatLiesInItsPlaceIsNeitherUsedNorRemoved) {
    corvelane::testkit::TempDir dir;
    ASSERT_TRUE(writeFileAtomically(dir / "target", "kept"));
    fs::create_directory(dir / "folder");
    fs::create_symlink(dir / "target", dir / "link");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // Each name is already taken by something other than a regular file. Each case expects its own
    // errno, and the thing in place must survive.
    const std::pair<const char*, int> places[] = {{"folder", EISDIR}, {"link", ELOOP}, {"fifo", EEXIST}};
    const UniqueFd folder = openFolder(dir.path());
    for (const auto& [name, why] : places) {
        SCOPED_TRACE(name);
        DiskReserve reserve({folder, name});
        errno = 0;
        EXPECT_FALSE(reserve.holdAtLeast(4096));
        EXPECT_EQ(errno, why);
        EXPECT_EQ(reserve.bytes(), 0u);
        EXPECT_FALSE(reserve.release());
        // symlink_status looks at the name itself, so the link counts as present without following
        // it.
        EXPECT_TRUE(fs::exists(fs::symlink_status(dir / name)));
    }
    EXPECT_EQ(readWholeFile(dir / "target"), "kept");
}

TEST(DiskReserve, AHoldTheDiskHasNoRoomForTakesNothing) {
    corvelane::testkit::TempDir dir;
    fs::create_directory(dir / "small");
    // FullFolder mounts a small 64k file system at that folder; when it cannot, the test is
    // skipped with the reason.
    corvelane::testkit::FullFolder disk(dir / "small", "64k");
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.error;
    }
    disk.free();
    const UniqueFd small = openFolder(dir / "small");
    DiskReserve reserve({small, "journal.reserve"});
    ASSERT_TRUE(reserve.holdAtLeast(16384));
    const auto room = freeBytes(dir / "small");

    errno = 0;
    // Asking for more than the disk has fails with ENOSPC. The earlier 16384 bytes stay held and
    // no extra free space is taken.
    EXPECT_FALSE(reserve.holdAtLeast(1 << 20));
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(reserve.bytes(), 16384u);
    EXPECT_EQ(freeBytes(dir / "small"), room);
    DiskReserve another({small, "another.reserve"});
    errno = 0;
    // A new reserve that cannot get its space leaves no file behind.
    EXPECT_FALSE(another.holdAtLeast(1 << 20));
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_FALSE(fs::exists(dir / "small" / "another.reserve"));
    EXPECT_EQ(freeBytes(dir / "small"), room);

    // Given back, its room is there for others.
    EXPECT_TRUE(reserve.release());
    // Release gives back exactly the 16384 bytes that were held.
    EXPECT_EQ(freeBytes(dir / "small"), room + 16384);
}
