/*
 * Builds state folders of either kind and enters them. A folder at a path is opened anew by its
 * path on each use. A held folder is reached only through a duplicate of its own descriptor, and
 * only after a check by device and inode that it still lies at the path.
 */
#include "Foundation/StateFolder.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>

namespace base {

std::shared_ptr<StateFolder> StateFolder::atPath(std::filesystem::path path) {
    return std::shared_ptr<StateFolder>(new StateFolder(std::move(path), UniqueFd()));
}

std::shared_ptr<StateFolder> StateFolder::held(std::filesystem::path path, UniqueFd folder) {
    return std::shared_ptr<StateFolder>(new StateFolder(std::move(path), std::move(folder)));
}

bool StateFolder::inPlace() const noexcept {
    if (!held_.valid()) {
        return true;
    }
    struct stat there {};
    struct stat held {};
    return ::stat(path_.c_str(), &there) == 0 && ::fstat(held_.get(), &held) == 0 &&
           there.st_dev == held.st_dev && there.st_ino == held.st_ino;
}

void StateFolder::hold(UniqueFd folder) noexcept {
    held_ = std::move(folder);
}

UniqueFd StateFolder::enter(bool make) const noexcept {
    if (!held_.valid()) {
        if (make) {
            try {
                std::error_code ignored; // a failure shows when the folder is opened
                std::filesystem::create_directories(path_, ignored);
            } catch (...) {
            }
        }
        return openFolder(path_);
    }
    if (!inPlace()) {
        errno = ENOENT;
        return UniqueFd();
    }
    if (afterLook) {
        afterLook();
    }
    // A duplicate, so the caller may close what it is given without closing the folder held.
    return UniqueFd(::fcntl(held_.get(), F_DUPFD_CLOEXEC, 0));
}

UniqueFd openFolder(const std::filesystem::path& path) noexcept {
    const char* name = path.empty() ? "." : path.c_str();
    UniqueFd folder(::open(name, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Falls back to O_PATH when the folder cannot be read, giving a descriptor that still serves
    // as the base of the *at calls.
    if (!folder.valid() && errno == EACCES) {
        folder.reset(::open(name, O_PATH | O_DIRECTORY | O_CLOEXEC));
    }
    return folder;
}

} // namespace base
