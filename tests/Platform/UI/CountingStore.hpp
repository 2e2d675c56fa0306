#pragma once

#include "Platform/UI/State.hpp"
#include "Platform/UI/ViewHost.hpp"

#include <utility>

namespace platform::ui {

// A value owned outside the views, counting the writes the controls make; a write asks the host
// for a rebuild, as a store's change does.
template <class T>
struct Store {
    T value;
    int writes = 0;
    Binding<T> binding(ViewHost& host) {
        return {[this] { return value; },
                [this, &host](T v) {
                    value = std::move(v);
                    ++writes;
                    host.invalidate();
                }};
    }
};

} // namespace platform::ui
