#include "Platform/Runtime/FileLock.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <utility>

namespace platform::runtime {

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
    while (flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EINTR) {
            continue;
        }
        if (error == EWOULDBLOCK) {
            return std::nullopt;
        }
        throw std::system_error(error, std::generic_category(), path.string());
    }
    return FileLock(std::move(fd));
}

bool FileLock::isHeld(const std::filesystem::path& path) {
    // Without blocking: a FIFO put in its place would wait for a writer.
    const base::UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) {
        return false;
    }
    int result = 0;
    while ((result = flock(fd.get(), LOCK_SH | LOCK_NB)) != 0 && errno == EINTR) {
    }
    return result != 0 && errno == EWOULDBLOCK; // taken, it goes with the descriptor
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
