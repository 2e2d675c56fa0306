#pragma once

#include "Foundation/UniqueFd.hpp"

#include <filesystem>
#include <optional>

namespace platform::runtime {

// An exclusive lock on one file, held for as long as this object lives. The kernel drops it when
// the process dies, so a crash never leaves a stale lock; the descriptor is closed on exec, so no
// child process keeps it.
class FileLock {
public:
    // Locks `file`, made with mode 0600 when missing (one that is there is locked also where it
    // cannot be opened for writing); a symbolic link in its place is not followed. Absent when another open
    // file of it holds the lock (in this process too); throws std::system_error when the file cannot be
    // opened or locked.
    static std::optional<FileLock> tryLock(const std::filesystem::path& file);
    // Whether some process holds the lock on `file` now. It is looked at by taking a shared lock
    // for an instant, without making the file; one that is missing or cannot be opened is not
    // held.
    static bool isHeld(const std::filesystem::path& file);

private:
    explicit FileLock(base::UniqueFd fd) : fd_(std::move(fd)) {}

    base::UniqueFd fd_; // closing it releases the lock
};

} // namespace platform::runtime
