#pragma once

#include <memory>
#include <type_traits>

namespace base {

// Frees a C library's object with the function that library names for it. A function that takes
// the address of the pointer instead (to clear it) is given that.
template <auto free>
struct CFree {
    template <class T>
    void operator()(T* handle) const noexcept {
        if constexpr (std::is_invocable_v<decltype(free), T*>) {
            free(handle);
        } else {
            free(&handle);
        }
    }
};

// One owner for an object of a C library: CHandle<archive, archive_read_free>.
template <class T, auto free>
using CHandle = std::unique_ptr<T, CFree<free>>;

} // namespace base
