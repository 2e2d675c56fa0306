/*
 * Prints where and why an invariant broke, then aborts the process.
 */
#include "Foundation/Assert.hpp"

#include <cstdio>
#include <cstdlib>

namespace base::detail {

void invariantBroken(const char* condition, const char* why, const char* file, int line) noexcept {
    std::fprintf(stderr, "%s:%d: invariant broken: %s (%s)\n", file, line, why, condition);
    std::abort();
}

} // namespace base::detail
