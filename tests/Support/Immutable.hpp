#pragma once

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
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
        const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            return false;
        }
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        const int why = errno;
        ::close(fd);
        errno = why;
        return done;
    }

    std::filesystem::path path_;
    bool held_ = false;
};

} // namespace corvelane::testkit
