#pragma once

#include "CorvelaneCore/Effects/Vocabulary.hpp"

#include <optional>
#include <string_view>

namespace corvelane {

// Where a journalled change stands.
enum class EntryState {
    pending,     // journalled, the write not yet confirmed; recovery treats it like applied
    applied,     // in place, or not needed (changed false)
    userChanged, // the user has since changed the value by hand; it will be left alone
    deferred,    // the restore waits for a display; no owners
};

// The raw values in declaration order (the JSON form).
constexpr std::array<std::string_view, 4> rawValues(EntryState) {
    return {"pending", "applied", "userChanged", "deferred"};
}

} // namespace corvelane
