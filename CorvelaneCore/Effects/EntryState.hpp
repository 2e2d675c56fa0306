#pragma once

#include "CorvelaneCore/Support/RawValue.hpp"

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

std::string_view rawValue(EntryState state);
template <>
std::optional<EntryState> fromRaw<EntryState>(std::string_view text);

template <class J>
void to_json(J& j, EntryState state) {
    j = std::string(rawValue(state));
}

template <class J>
void from_json(const J& j, EntryState& state) {
    state = jsoncodec::decodeRaw<EntryState>(j);
}

} // namespace corvelane
