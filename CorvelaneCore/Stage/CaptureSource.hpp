/*
 * Holds what the capture rules report: the app's bundle id, its display name and the capture kind,
 * with JSON coding and a hash so sources can key unordered containers.
 */
#pragma once

#include "CorvelaneCore/Stage/CaptureKind.hpp"

#include <cstddef>
#include <functional>
#include <string>

namespace corvelane {

// The app found sharing or recording the screen.
struct CaptureSource {
    // Together with kind, this is what CaptureWatcher compares to decide a source is still the
    // active one; name may differ.
    std::string bundleID;
    std::string name;
    CaptureKind kind = CaptureKind::callShare;

    // "Zoom is sharing your screen"
    std::string sentence() const;

    friend bool operator==(const CaptureSource&, const CaptureSource&) = default;
};

template <class J>
void to_json(J& j, const CaptureSource& source) {
    j = J::object();
    jsoncodec::put(j, "bundleID", source.bundleID);
    jsoncodec::put(j, "name", source.name);
    jsoncodec::put(j, "kind", source.kind);
}

template <class J>
void from_json(const J& j, CaptureSource& source) {
    source.bundleID = jsoncodec::required<std::string>(j, "bundleID");
    source.name = jsoncodec::required<std::string>(j, "name");
    source.kind = jsoncodec::required<CaptureKind>(j, "kind");
}

} // namespace corvelane

template <>
struct std::hash<corvelane::CaptureSource> {
    std::size_t operator()(const corvelane::CaptureSource& source) const noexcept;
};
