#pragma once

#include "CorvelaneCore/Support/RawValue.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace corvelane {

// What a capture source was recognised as.
enum class CaptureKind { callShare, browserShare, systemRecording, recorder, appOpen, call, cue };

inline constexpr std::array<CaptureKind, 7> allCaptureKinds{
    CaptureKind::callShare, CaptureKind::browserShare, CaptureKind::systemRecording,
    CaptureKind::recorder,  CaptureKind::appOpen,      CaptureKind::call,
    CaptureKind::cue};

std::string_view rawValue(CaptureKind kind);
template <>
std::optional<CaptureKind> fromRaw<CaptureKind>(std::string_view text);
// "is sharing your screen", "is recording", …
std::string_view verb(CaptureKind kind);

template <class J>
void to_json(J& j, CaptureKind kind) {
    j = std::string(rawValue(kind));
}

template <class J>
void from_json(const J& j, CaptureKind& kind) {
    kind = jsoncodec::decodeRaw<CaptureKind>(j);
}

} // namespace corvelane
