/*
 * Maps each capture kind to the phrase that follows an app's name in CaptureSource::sentence,
 * using a table kept in CaptureKind's declaration order.
 */
#include "CorvelaneCore/Stage/CaptureKind.hpp"

#include <cstddef>

namespace corvelane {

namespace {

constexpr std::array<std::string_view, 7> verbs{
    "is sharing your screen", "is sharing your screen", "is recording", "is recording", "is open",
    "is on a call",           "cued the show",
};

} // namespace

std::string_view verb(CaptureKind kind) {
    return verbs[static_cast<std::size_t>(kind)];
}

} // namespace corvelane
