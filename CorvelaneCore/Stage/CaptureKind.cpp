#include "CorvelaneCore/Stage/CaptureKind.hpp"

#include <cstddef>

namespace corvelane {

namespace {

struct Row {
    std::string_view raw;
    std::string_view verb;
};

constexpr std::array<Row, 7> rows{{
    {"callShare", "is sharing your screen"},
    {"browserShare", "is sharing your screen"},
    {"systemRecording", "is recording"},
    {"recorder", "is recording"},
    {"appOpen", "is open"},
    {"call", "is on a call"},
    {"cue", "cued the show"},
}};

} // namespace

std::string_view rawValue(CaptureKind kind) {
    return rows[static_cast<std::size_t>(kind)].raw;
}

template <>
std::optional<CaptureKind> fromRaw<CaptureKind>(std::string_view text) {
    for (CaptureKind kind : allCaptureKinds) {
        if (rawValue(kind) == text) {
            return kind;
        }
    }
    return std::nullopt;
}

std::string_view verb(CaptureKind kind) {
    return rows[static_cast<std::size_t>(kind)].verb;
}

} // namespace corvelane
