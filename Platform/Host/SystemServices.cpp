/*
 * Answers permission, power-assertion and preference queries from the shared host state. Each
 * method first enters the host with its call tag, and any non-empty answer from that call ends the
 * method with its failure value. Only after that does it read host_.state() or change it through
 * host_.change().
 */
#include "Platform/Host/SystemServices.hpp"

#include <unistd.h>

namespace platform::host {

std::optional<std::int32_t> Permissions::determinePermissionToAutomate(std::string_view bundleID) {
    if (host_.enter(HostCall::automationDescriptor, std::string(bundleID))) {
        return std::nullopt;
    }
    // A fault on the permission call itself returns its number, or -1 when the fault carries none.
    if (const auto fault = host_.enter(HostCall::automationPermission, std::string(bundleID))) {
        return fault->number.value_or(-1);
    }
    const auto& grants = host_.state().automation;
    const auto found = grants.find(std::string(bundleID));
    // A target never recorded counts as one never asked, so the answer is the consent-required
    // code, not a denial.
    if (found == grants.end() || found->second == AutomationGrant::notAsked) {
        return errAEEventWouldRequireUserConsent;
    }
    // Only a recorded denial gives -1743; any other recorded grant gives 0.
    return found->second == AutomationGrant::denied ? errAEEventNotPermitted : 0;
}

bool Permissions::isProcessTrusted() {
    if (host_.enter(HostCall::accessibilityTrust)) {
        return false;
    }
    return host_.state().accessibilityTrusted;
}

std::optional<std::uint32_t> PowerManagement::createAssertion(const std::string& type, std::int32_t level,
                                                              const std::string& name) {
    if (host_.enter(HostCall::createPowerAssertion, name)) {
        return std::nullopt;
    }
    std::uint32_t id = 0;
    host_.change([&](HostState& state) {
        // The id is the counter's value before the increment: a counter at 5 returns 5 and leaves
        // 6 for the next assertion.
        id = state.nextAssertionID++;
        if (state.nextAssertionID == 0) {
            state.nextAssertionID = 1; // 0 means "none" to callers
        }
        // The owner recorded is the calling process's pid.
        state.powerAssertions.push_back({id, type, level, name, static_cast<std::int32_t>(::getpid())});
    });
    return id;
}

bool PowerManagement::releaseAssertion(std::uint32_t id) {
    if (host_.enter(HostCall::releasePowerAssertion, std::to_string(id))) {
        return false;
    }
    bool found = false;
    host_.change([&](HostState& state) {
        // Every assertion with that id is erased; found is true when at least one went.
        found = std::erase_if(state.powerAssertions, [id](const auto& a) { return a.id == id; }) > 0;
    });
    return found;
}

std::optional<nlohmann::json> Preferences::copyValue(std::string_view key, std::string_view domain) {
    if (host_.enter(HostCall::preferences, std::string(domain))) {
        return std::nullopt;
    }
    return host_.state().preference(domain, key);
}

} // namespace platform::host
