#pragma once

#include "CorvelaneCore/Effects/AppInfo.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace corvelane {

// A running application named inside an appHidden key, as "bundle#pid#name".
struct AppTarget {
    std::string bundleID;
    std::int32_t pid = 0;
    std::string name;

    AppTarget() = default;
    AppTarget(std::string bundleID, std::int32_t pid, std::string name)
        : bundleID(std::move(bundleID)), pid(pid), name(std::move(name)) {}
    explicit AppTarget(const AppInfo& app) : bundleID(app.bundleID), pid(app.pid), name(app.name) {}

    // Undoes encoded(): the name may hold "#" itself; two parts reuse the bundle id as the name.
    static std::optional<AppTarget> parse(std::string_view text);

    // No escaping: the name goes last so that a "#" in it survives the round trip.
    std::string encoded() const;

    friend bool operator==(const AppTarget&, const AppTarget&) = default;
};

} // namespace corvelane

template <>
struct std::hash<corvelane::AppTarget> {
    std::size_t operator()(const corvelane::AppTarget& target) const noexcept;
};
