#pragma once

#include "Foundation/RawValue.hpp"

#include <array>
#include <cstddef>
#include <string_view>

namespace platform::host {

// Every call the emulated frameworks log and can be told to fail.
enum class HostCall {
    runningApplications,
    runningApplication, // detail: the pid
    setHidden,          // detail: "hide" or "unhide"
    openApplication,
    windowList,
    audioDevices,
    audioDefaultInput,
    audioDeviceUID,
    audioPropertyInfo, // detail: "mute" or "volm"
    audioGetProperty,  // detail: "mute", "volm" or "gone"
    audioSetProperty,  // detail: "mute" or "volm"
    cameraDevices,
    cameraIsRunning,
    onlineDisplays,
    displayModes,
    displayCurrentMode,
    beginConfiguration,
    configureDisplay,
    completeConfiguration,
    screens,
    scriptCompile,
    scriptExecute,
    automationPermission,
    automationDescriptor,
    accessibilityTrust,
    createPowerAssertion,
    releasePowerAssertion,
    preferences, // detail: the domain
    eventTapCreate,
    registerHotKey, // detail: the combination, e.g. "256+49"
};

// The raw values in declaration order.
constexpr std::array<std::string_view, 30> rawValues(HostCall) {
    return {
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
}
static_assert(static_cast<std::size_t>(HostCall::registerHotKey) + 1 == rawValues(HostCall{}).size());

} // namespace platform::host
