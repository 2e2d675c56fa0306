#pragma once

#include "CorvelaneCore/Support/RawValue.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace corvelane {

// Why a show ended.
enum class EndReason { stopped, captureEnded, timeLimit, quit, recovered };

inline constexpr std::array<EndReason, 5> allEndReasons{
    EndReason::stopped, EndReason::captureEnded, EndReason::timeLimit, EndReason::quit, EndReason::recovered};

std::string_view rawValue(EndReason reason);
template <>
std::optional<EndReason> fromRaw<EndReason>(std::string_view text);
// "Stopped by you", …
std::string_view label(EndReason reason);

template <class J>
void to_json(J& j, EndReason reason) {
    j = std::string(rawValue(reason));
}

template <class J>
void from_json(const J& j, EndReason& reason) {
    reason = jsoncodec::decodeRaw<EndReason>(j);
}

} // namespace corvelane
