#pragma once

#include <optional>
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

std::string_view rawValue(HostCall call);
std::optional<HostCall> hostCallFromRaw(std::string_view text);

} // namespace platform::host
