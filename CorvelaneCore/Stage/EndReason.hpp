#pragma once

#include "CorvelaneCore/Effects/Vocabulary.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace corvelane {

// Why a show ended.
enum class EndReason { stopped, captureEnded, timeLimit, quit, recovered };

inline constexpr std::array<EndReason, 5> allEndReasons{
    EndReason::stopped, EndReason::captureEnded, EndReason::timeLimit, EndReason::quit, EndReason::recovered};

// The raw values in declaration order (the JSON form).
constexpr std::array<std::string_view, 5> rawValues(EndReason) {
    return {"stopped", "captureEnded", "timeLimit", "quit", "recovered"};
}
// "Stopped by you", …
std::string_view label(EndReason reason);

} // namespace corvelane
