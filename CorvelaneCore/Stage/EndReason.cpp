/*
 * Maps each EndReason to the text shown to the user, by position in a table.
 */
#include "CorvelaneCore/Stage/EndReason.hpp"

#include <cstddef>

namespace corvelane {

namespace {

constexpr std::array<std::string_view, 5> labels{
    "Stopped by you", "Sharing ended", "Time limit reached", "Corvelane quit", "Put back at launch",
};

} // namespace

std::string_view label(EndReason reason) {
    // Indexes by the enumerator's value, so labels must stay in the enum's declaration order. For
    // example, timeLimit has value 2 and gives "Time limit reached".
    return labels[static_cast<std::size_t>(reason)];
}

} // namespace corvelane
