#pragma once

#include "Foundation/UniqueFd.hpp"

#include <filesystem>
#include <optional>

namespace platform::runtime {

// An exclusive lock on one file or folder, held for as long as this object lives. The kernel drops
// it when the process dies, so a crash never leaves a stale lock; the descriptor is closed on exec,
// so no child process keeps it.
class FileLock {
public:
    // Locks `file`, made with mode 0600 when missing (one that is there is locked also where it
    // cannot be opened for writing); a symbolic link in its place is not followed. Absent when another open
    // file of it holds the lock (in this process too); throws std::system_error when the file cannot be
    // opened or locked. Someone looking at the lock that instant (isHeld) is waited for.
    static std::optional<FileLock> tryLock(const std::filesystem::path& file);
    // Locks the folder itself, which must exist, through a descriptor that only reads it. Unlike a
    // lock file, it cannot be deleted from under its holder, and it is taken also where nothing may be
    // written. Absent and throwing as tryLock.
    static std::optional<FileLock> tryLockFolder(const std::filesystem::path& folder);
    // Whether some process holds the lock on the file or folder at `path` now. It is looked at by
    // taking a shared lock for an instant, without making anything; what is missing or cannot be
    // opened is not held.
    static bool isHeld(const std::filesystem::path& path);

    // Whether `path` names the file or folder this lock holds: false once it has been deleted,
    // renamed away or replaced there.
    bool holds(const std::filesystem::path& path) const;
    // Another descriptor of the file or folder held (for a folder: to work in it wherever it lies).
    // It shares the lock, which stays held while either is open. Invalid when none is left (errno).
    base::UniqueFd descriptor() const;

private:
    explicit FileLock(base::UniqueFd fd) : fd_(std::move(fd)) {}
    // Takes the lock on the open `fd` of `path` (invalid when it could not be opened: errno says why).
    static std::optional<FileLock> lock(base::UniqueFd fd, const std::filesystem::path& path);

    base::UniqueFd fd_; // closing it releases the lock
};

} // namespace platform::runtime
