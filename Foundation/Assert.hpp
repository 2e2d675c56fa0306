#pragma once

// BASE_ASSERT(condition, why) checks what only a bug can break: never input, files or answers
// from outside, which have error paths of their own. It is on in every build but Release, so
// the test and sanitizer runs keep it: a broken invariant prints where and why and aborts, and
// the run stops at the cause instead of at some later crash. In Release the condition is not
// evaluated.

namespace base::detail {

[[noreturn]] void invariantBroken(const char* condition, const char* why, const char* file,
                                  int line) noexcept;

} // namespace base::detail

#ifdef NDEBUG
#define BASE_ASSERT(condition, why) static_cast<void>(sizeof(static_cast<bool>(condition)))
#else
#define BASE_ASSERT(condition, why)                                                                          \
    (static_cast<bool>(condition) ? static_cast<void>(0)                                                     \
                                  : ::base::detail::invariantBroken(#condition, why, __FILE__, __LINE__))
#endif
