#pragma once

#include "CorvelaneCore/Stage/CaptureKind.hpp"

#include <cstddef>
#include <functional>
#include <string>

namespace corvelane {

// The app found sharing or recording the screen.
struct CaptureSource {
    std::string bundleID;
    std::string name;
    CaptureKind kind = CaptureKind::callShare;

    // "Zoom is sharing your screen"
    std::string sentence() const;

    friend bool operator==(const CaptureSource&, const CaptureSource&) = default;
};

} // namespace corvelane

template <>
struct std::hash<corvelane::CaptureSource> {
    std::size_t operator()(const corvelane::CaptureSource& source) const noexcept;
};
