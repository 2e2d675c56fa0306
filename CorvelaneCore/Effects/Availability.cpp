/*
 * note() returns the sentence held by any non-ready state and nothing for Ready. std::visit picks
 * the branch by type at compile time, and the else branch reads the `note` member that each of the
 * other three states carries.
 */
#include "CorvelaneCore/Effects/Availability.hpp"

namespace corvelane {

std::optional<std::string> Availability::note() const {
    return std::visit(
        [](const auto& payload) -> std::optional<std::string> {
            if constexpr (std::is_same_v<std::decay_t<decltype(payload)>, Ready>) {
                return std::nullopt;
            } else {
                return payload.note;
            }
        },
        value_);
}

} // namespace corvelane
