#pragma once

#include "CorvelaneCore/Effects/Vocabulary.hpp"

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

// The raw values in declaration order (the JSON form).
constexpr std::array<std::string_view, 7> rawValues(CaptureKind) {
    return {"callShare", "browserShare", "systemRecording", "recorder", "appOpen", "call", "cue"};
}
// "is sharing your screen", "is recording", …
std::string_view verb(CaptureKind kind);

} // namespace corvelane
