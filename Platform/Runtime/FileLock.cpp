#include "Platform/Runtime/FileLock.hpp"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <utility>

namespace platform::runtime {

namespace {

// Longer than a look holds the lock shared, even on a busy machine: a shared hold kept past it is
// no look, and keeps a taker out as a holder does.
constexpr auto lookLasts = std::chrono::seconds(2);

// Takes or changes the lock without waiting: 0, or why not (EWOULDBLOCK: another holds it so).
int tryFlock(int fd, int operation) {
    while (flock(fd, operation | LOCK_NB) != 0) {
        if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

} // namespace

std::optional<FileLock> FileLock::tryLock(const std::filesystem::path& file) {
    base::UniqueFd fd(open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd.valid() && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        // A lock needs no write: one that is there is taken in a folder or on a disk that
        // cannot be written, so one copy still runs there.
        fd = base::UniqueFd(open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    }
    return lock(std::move(fd), file);
}

std::optional<FileLock> FileLock::tryLockFolder(const std::filesystem::path& folder) {
    // Only read: a folder that cannot be written is locked all the same.
    return lock(base::UniqueFd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)), folder);
}

std::optional<FileLock> FileLock::lock(base::UniqueFd fd, const std::filesystem::path& path) {
    if (!fd.valid()) {
        throw std::system_error(errno, std::generic_category(), path.string());
    }
    // An open file description of its own, so another lock in this process conflicts too.
    const auto lookEnds = std::chrono::steady_clock::now() + lookLasts;
    for (;;) {
        const int taken = tryFlock(fd.get(), LOCK_EX);
        if (taken == 0) {
            return FileLock(std::move(fd));
        }
        if (taken != EWOULDBLOCK) {
            throw std::system_error(taken, std::generic_category(), path.string());
        }
        // Held exclusively, it is a holder's; held only shared, someone is looking at it this
        // instant (isHeld), which must not keep a taker out.
        const int shared = tryFlock(fd.get(), LOCK_SH);
        if (shared == EWOULDBLOCK) {
            return std::nullopt;
        }
        if (shared != 0) {
            throw std::system_error(shared, std::generic_category(), path.string());
        }
        flock(fd.get(), LOCK_UN);
        if (std::chrono::steady_clock::now() >= lookEnds) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool FileLock::isHeld(const std::filesystem::path& path) {
    // Without blocking: a FIFO put in its place would wait for a writer.
    const base::UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) {
        return false;
    }
    return tryFlock(fd.get(), LOCK_SH) == EWOULDBLOCK; // taken, it goes with the descriptor
}

base::UniqueFd FileLock::descriptor() const {
    return base::UniqueFd(fcntl(fd_.get(), F_DUPFD_CLOEXEC, 0));
}

bool FileLock::holds(const std::filesystem::path& path) const {
    struct stat there {};
    struct stat held {};
    return stat(path.c_str(), &there) == 0 && fstat(fd_.get(), &held) == 0 && there.st_dev == held.st_dev &&
           there.st_ino == held.st_ino;
}

} // namespace platform::runtime
