#pragma once

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace corvelane::testkit {

// A folder (or file) made immutable as `chattr +i` makes it, until lift() or the end of this
// object: nothing in such a folder can be made, renamed or removed, not even by root, which plain
// permissions do not stop. Needs root and a file system with the flag; `error` says why it did
// not happen, whole, as a skipped test gives it. Declare it after the folder that holds it, so it
// is lifted before that is removed.
class Immutable {
public:
    explicit Immutable(std::filesystem::path path) : path_(std::move(path)) {
        if (setFlag(true)) {
            held_ = true;
        } else {
            const int why = errno;
            error = "cannot make " + path_.string() +
                    " immutable (needs root and a file system with the flag): " + std::strerror(why);
        }
    }
    ~Immutable() { lift(); }
    Immutable(const Immutable&) = delete;
    Immutable& operator=(const Immutable&) = delete;

    bool held() const { return held_; }
    void lift() {
        if (held_ && setFlag(false)) {
            held_ = false;
        }
    }

    std::string error;

private:
    bool setFlag(bool on) const {
        // A running app may replace a file just as it is opened here: the flag would then hold a
        // file no longer at the path. Flagged is what the path still names once the flag is set.
        for (int tries = 0; tries < 100; ++tries) {
            const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
            if (fd < 0) {
                return false;
            }
            bool done = flag(fd, on);
            const int why = errno;
            const bool replaced = done && on && !stillAtPath(fd);
            if (replaced) {
                flag(fd, false);
            }
            ::close(fd);
            errno = why;
            if (!replaced) {
                return done;
            }
        }
        errno = EBUSY;
        return false;
    }

    static bool flag(int fd, bool on) {
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
            return false;
        }
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        return ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }

    bool stillAtPath(int fd) const {
        struct stat opened {};
        struct stat named {};
        return ::fstat(fd, &opened) == 0 && ::stat(path_.c_str(), &named) == 0 &&
               opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
    }

    std::filesystem::path path_;
    bool held_ = false;
};

} // namespace corvelane::testkit
