#pragma once

#include <cerrno>
#include <functional>

namespace base {

// Whether the folder a process keeps its state files in is still the one it holds at its path: a
// folder renamed into that place may be another process's, and one made anew there is nobody's yet.
// Empty: whatever folder lies at the path is the process's.
using HeldFolder = std::function<bool()>;

// Whether state files may be written in the folder now. When not, errno says ENOENT: to its holder
// the folder is gone, and a write is owed as for a folder deleted, until the holder has its place
// again.
inline bool mayWriteIn(const HeldFolder& held) {
    if (!held || held()) {
        return true;
    }
    errno = ENOENT;
    return false;
}

} // namespace base
