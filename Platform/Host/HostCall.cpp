/*
 * Converts each HostCall to its raw name and back through one table, indexed by the enumerator's
 * position in declaration order.
 */
#include "Platform/Host/HostCall.hpp"

#include <array>
#include <cstddef>

namespace platform::host {

namespace {

constexpr std::array<std::string_view, 30> names{
    "runningApplications",
    "runningApplication",
    "setHidden",
    "openApplication",
    "windowList",
    "audioDevices",
    "audioDefaultInput",
    "audioDeviceUID",
    "audioPropertyInfo",
    "audioGetProperty",
    "audioSetProperty",
    "cameraDevices",
    "cameraIsRunning",
    "onlineDisplays",
    "displayModes",
    "displayCurrentMode",
    "beginConfiguration",
    "configureDisplay",
    "completeConfiguration",
    "screens",
    "scriptCompile",
    "scriptExecute",
    "automationPermission",
    "automationDescriptor",
    "accessibilityTrust",
    "createPowerAssertion",
    "releasePowerAssertion",
    "preferences",
    "eventTapCreate",
    "registerHotKey",
};

// Ties the table's length to the enum, so an enumerator added after registerHotKey without a name
// here fails to compile; it checks only the count, not that each name sits at its enumerator's
// position.
static_assert(static_cast<std::size_t>(HostCall::registerHotKey) + 1 == names.size());

} // namespace

std::string_view rawValue(HostCall call) {
    return names[static_cast<std::size_t>(call)];
}

// Linear search over the names, so the answer is the first matching position; text naming no call
// gives nullopt.
std::optional<HostCall> hostCallFromRaw(std::string_view text) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == text) {
            return static_cast<HostCall>(i);
        }
    }
    return std::nullopt;
}

} // namespace platform::host
