/*
 * Converts entry states to and from their JSON raw values through one table.
 */
#include "CorvelaneCore/Effects/EntryState.hpp"

#include <array>

namespace corvelane {

namespace {

// The order must match EntryState's declaration order, because rawValue indexes this table by the
// enum's integer.
constexpr std::array<std::string_view, 4> rawValues{"pending", "applied", "userChanged", "deferred"};

} // namespace

std::string_view rawValue(EntryState state) {
    return rawValues[static_cast<std::size_t>(state)];
}

template <>
std::optional<EntryState> fromRaw<EntryState>(std::string_view text) {
    return lookupRaw<EntryState>(rawValues, text);
}

} // namespace corvelane
