#pragma once

#include "Platform/Host/Host.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::host {

// The Apple-event permission answers.
inline constexpr std::int32_t errAEEventNotPermitted = -1743;
inline constexpr std::int32_t errAEEventWouldRequireUserConsent = -1744;

// Privacy grants: Automation (Apple events to another app) and Accessibility.
class Permissions {
public:
    explicit Permissions(Host& host) : host_(host) {}

    // Whether this app may send Apple events to `bundleID`, without asking the user: 0, -1743
    // or -1744. Absent when no descriptor for the target can be made.
    std::optional<std::int32_t> determinePermissionToAutomate(std::string_view bundleID);
    bool isProcessTrusted();

private:
    Host& host_;
};

// IOKit power assertions.
class PowerManagement {
public:
    explicit PowerManagement(Host& host) : host_(host) {}

    // The new assertion's id, or absent when the system refuses it. It ends with this process.
    std::optional<std::uint32_t> createAssertion(const std::string& type, std::int32_t level,
                                                 const std::string& name);
    // False when no assertion has that id.
    bool releaseAssertion(std::uint32_t id);

private:
    Host& host_;
};

// Preference domains (another app's, or every app's).
class Preferences {
public:
    explicit Preferences(Host& host) : host_(host) {}

    // Synchronises the domain, then reads one key; absent when missing or on an error.
    std::optional<nlohmann::json> copyValue(std::string_view key, std::string_view domain);

private:
    Host& host_;
};

} // namespace platform::host
