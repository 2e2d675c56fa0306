#include "Foundation/DiskReserve.hpp"

#include "Foundation/UniqueFd.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace base {

namespace {

// What lies at the file's place, never through a link; false when nothing does.
bool lookAt(const FileAt& file, struct stat& info) {
    return ::fstatat(file.folder.get(), file.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace

std::uintmax_t DiskReserve::bytes() const noexcept {
    struct stat info {};
    if (!lookAt(file_, info) || !S_ISREG(info.st_mode)) {
        return 0;
    }
    return static_cast<std::uintmax_t>(info.st_size);
}

bool DiskReserve::blocked() const noexcept {
    struct stat info {};
    return lookAt(file_, info) && !S_ISREG(info.st_mode);
}

bool DiskReserve::holdAtLeast(std::uintmax_t bytes) noexcept {
    // Never through a link, and never blocking on a FIFO someone put in its place.
    UniqueFd fd(::openat(file_.folder.get(), file_.name.c_str(),
                         O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600));
    struct stat info {};
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0) {
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        errno = EEXIST;
        return false;
    }
    if (static_cast<std::uintmax_t>(info.st_size) >= bytes) {
        return true;
    }
    // Allocated, not just sized: a sparse file would hold nothing. It answers with the error
    // rather than setting errno.
    const int failed = ::posix_fallocate(fd.get(), 0, static_cast<off_t>(bytes));
    if (failed == 0) {
        return true;
    }
    // What a failed allocation took is given back.
    if (info.st_size == 0) {
        ::unlinkat(file_.folder.get(), file_.name.c_str(), 0);
    } else {
        static_cast<void>(::ftruncate(fd.get(), info.st_size));
    }
    errno = failed;
    return false;
}

bool DiskReserve::release() noexcept {
    return bytes() > 0 && ::unlinkat(file_.folder.get(), file_.name.c_str(), 0) == 0;
}

} // namespace base
