#pragma once

#include "Foundation/UniqueFd.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace platform::runtime {

// An exclusive lock on a path's name, whatever lies there: a socket in the abstract namespace
// whose name comes from the user and the absolute path, held for as long as this object lives.
// Nothing in the file system can take it away (a folder deleted or renamed at the path leaves it
// held), and the kernel drops it when the process dies; the descriptor is closed on exec.
// The name is known to every process on the machine: a socket of another user's in its place, or
// one that does not answer (it does not listen, or its queue is full), is no lock of this user's,
// and taking it fails.
class PathLock {
public:
    // Absent when another process of this user holds it (in this process too); throws
    // std::system_error when it cannot be taken, or a socket that is no lock of this user's holds
    // the name.
    static std::optional<PathLock> tryLock(const std::filesystem::path& path);
    // Whether a process of this user holds it now. Looking connects to the holder, which lets
    // go of such connections in forgetLookers(); a holder with too many waiting shows nobody's.
    static bool isHeld(const std::filesystem::path& path);
    // The socket's name for `path`, without its leading zero byte.
    static std::string name(const std::filesystem::path& path);

    // Closes the connections of those who have looked since last time, so others can look.
    void forgetLookers();

private:
    explicit PathLock(base::UniqueFd fd) : fd_(std::move(fd)) {}

    base::UniqueFd fd_; // closing it releases the lock
};

} // namespace platform::runtime
