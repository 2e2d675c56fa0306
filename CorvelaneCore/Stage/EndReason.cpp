#include "CorvelaneCore/Stage/EndReason.hpp"

#include <cstddef>

namespace corvelane {

namespace {

struct Row {
    std::string_view raw;
    std::string_view label;
};

constexpr std::array<Row, 5> rows{{
    {"stopped", "Stopped by you"},
    {"captureEnded", "Sharing ended"},
    {"timeLimit", "Time limit reached"},
    {"quit", "Corvelane quit"},
    {"recovered", "Put back at launch"},
}};

} // namespace

std::string_view rawValue(EndReason reason) {
    return rows[static_cast<std::size_t>(reason)].raw;
}

template <>
std::optional<EndReason> fromRaw<EndReason>(std::string_view text) {
    for (EndReason reason : allEndReasons) {
        if (rawValue(reason) == text) {
            return reason;
        }
    }
    return std::nullopt;
}

std::string_view label(EndReason reason) {
    return rows[static_cast<std::size_t>(reason)].label;
}

} // namespace corvelane
