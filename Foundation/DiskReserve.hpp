#pragma once

#include "Foundation/FileAt.hpp"

#include <cstdint>
#include <utility>

namespace base {

// A file that only holds disk space: made while there is room, and removed to give that room to
// a write that must not fail for want of it (on a full disk, removing a file needs no space).
class DiskReserve {
public:
    explicit DiskReserve(FileAt file) : file_(std::move(file)) {}

    // The bytes it holds now; 0 when there is no reserve (or something else lies in its place).
    std::uintmax_t bytes() const noexcept;
    // Whether something other than a file (a folder, a link, a FIFO) lies in its place, which
    // holdAtLeast() never writes over or through.
    bool blocked() const noexcept;
    // Makes it hold at least `bytes`, all or nothing: when the room is not there, or the file
    // cannot be made, it is left as it was and the answer is false (errno says why: ENOSPC when
    // the room is not there, EEXIST when something other than a file lies in its place).
    bool holdAtLeast(std::uintmax_t bytes) noexcept;
    // Gives its room back by removing it; false when there was none to give.
    bool release() noexcept;

private:
    FileAt file_;
};

} // namespace base
