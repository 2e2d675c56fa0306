#pragma once

#include "Corvelane/Store/StageStore.hpp"
#include "Platform/UI/State.hpp"

#include <type_traits>
#include <utility>

namespace corvelane {

// A binding to one part of the store's settings, named by `field`, a function that returns that
// part of a settings value by reference (const or not: `[](auto& s) -> auto& { return s.countdown; }`).
// Reading takes it from the published settings; writing copies them, changes that part and writes
// the whole value back once, so the store saves and applies each edit in one go.
template <class Field>
auto bindSetting(StageStore& store, Field field) {
    using T = std::remove_cvref_t<decltype(field(std::declval<const StageSettings&>()))>;
    StageStore* s = &store;
    return platform::ui::Binding<T>{
        [s, field] { return T(field(s->settings())); },
        [s, field](T value) {
            s->editSettings([&](StageSettings& settings) { field(settings) = std::move(value); });
        },
    };
}

} // namespace corvelane
