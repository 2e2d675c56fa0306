#pragma once

#include "Platform/Runtime/Scheduler.hpp"

#include <cstdint>

namespace platform::runtime {

// What an owner of descriptors needs of a loop: to be called whenever one of them can be read.
class ReadSources {
public:
    using SourceId = std::uint64_t;

    virtual ~ReadSources() = default;

    // Calls `onReadable` on the loop whenever `fd` has data or has hung up, until removed. The
    // callback must consume what is there. Remove the source before closing the descriptor.
    // Throws std::system_error when the descriptor cannot be watched.
    virtual SourceId addReadSource(int fd, Task onReadable) = 0;
    virtual void removeSource(SourceId id) = 0;
};

} // namespace platform::runtime
