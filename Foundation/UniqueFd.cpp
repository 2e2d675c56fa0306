/*
 * Closes the held descriptor when it is replaced or closed, skipping negative and unchanged
 * descriptors.
 */
#include "Foundation/UniqueFd.hpp"

#include <unistd.h>

namespace base {

void UniqueFd::reset(int fd) noexcept {
    if (fd_ >= 0 && fd_ != fd) {
        ::close(fd_);
    }
    fd_ = fd;
}

bool UniqueFd::close() noexcept {
    const int fd = release();
    return fd < 0 || ::close(fd) == 0;
}

} // namespace base
