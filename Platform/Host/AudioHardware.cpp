/*
 * Answers CoreAudio and CoreMediaIO hardware queries from the host's shared state rather than from
 * devices. Most queries first pass through Host::enter, which logs the call and returns an
 * injected fault when one matches; a fault makes the query answer absent, or false for set. Reads
 * look the device record up in host_.state(), which reloads the state file when it has changed.
 * set edits through host_.change, which works on a copy under the state lock, saves it and tells
 * observers. Mute and volume share one AudioProperty shape, and field and selector pick between
 * them.
 */
#include "Platform/Host/AudioHardware.hpp"

#include <algorithm>

namespace platform::host {

namespace {

// The detail handed to enter, so a fault injected with this detail hits calls on one property
// only, while one injected with an empty detail hits both.
const char* selector(AudioInputProperty property) {
    return property == AudioInputProperty::mute ? "mute" : "volm";
}

// Returns a reference into the record, valid only until the state is next reloaded or changed.
const AudioProperty& field(const AudioDeviceRecord& device, AudioInputProperty property) {
    return property == AudioInputProperty::mute ? device.inputMute : device.inputVolume;
}

} // namespace

// Every device record in the state's order, whatever its kind.
std::optional<std::vector<std::uint32_t>> AudioHardware::devices() {
    if (host_.enter(HostCall::audioDevices)) {
        return std::nullopt;
    }
    std::vector<std::uint32_t> ids;
    for (const auto& device : host_.state().audioDevices) {
        ids.push_back(device.id);
    }
    return ids;
}

// No default input is answered as 0, not absent; absent means only that the call faulted.
std::optional<std::uint32_t> AudioHardware::defaultInputDevice() {
    if (host_.enter(HostCall::audioDefaultInput)) {
        return std::nullopt;
    }
    return host_.state().defaultInput.value_or(0);
}

// An unknown device answers absent; a known one without a uid answers the empty text.
std::optional<std::string> AudioHardware::deviceUID(std::uint32_t device) {
    if (host_.enter(HostCall::audioDeviceUID)) {
        return std::nullopt;
    }
    const AudioDeviceRecord* record = host_.state().audioDevice(device);
    if (record == nullptr) {
        return std::nullopt;
    }
    return record->uid.value_or("");
}

// Never calls enter, so it is neither logged nor faultable; an unknown device answers false.
bool AudioHardware::hasProperty(std::uint32_t device, AudioInputProperty property) {
    const AudioDeviceRecord* record = host_.state().audioDevice(device);
    return record != nullptr && field(*record, property).exists;
}

// Absent covers three cases alike: a fault, an unknown device, or a device lacking the property.
std::optional<bool> AudioHardware::isSettable(std::uint32_t device, AudioInputProperty property) {
    if (host_.enter(HostCall::audioPropertyInfo, selector(property))) {
        return std::nullopt;
    }
    const AudioDeviceRecord* record = host_.state().audioDevice(device);
    if (record == nullptr || !field(*record, property).exists) {
        return std::nullopt;
    }
    return field(*record, property).settable;
}

// Mute comes back as the stored 0 or 1, volume as a stored value that set keeps within 0 to 1.
std::optional<double> AudioHardware::get(std::uint32_t device, AudioInputProperty property) {
    if (host_.enter(HostCall::audioGetProperty, selector(property))) {
        return std::nullopt;
    }
    const AudioDeviceRecord* record = host_.state().audioDevice(device);
    if (record == nullptr || !field(*record, property).exists) {
        return std::nullopt;
    }
    return field(*record, property).value;
}

// change saves the state even when the edit below returns early, so a refused set still writes the
// file.
bool AudioHardware::set(std::uint32_t device, AudioInputProperty property, double value) {
    if (host_.enter(HostCall::audioSetProperty, selector(property))) {
        return false;
    }
    // Stays false for an unknown device or a missing or read-only property, and for a fault, which
    // returns before any change.
    bool done = false;
    host_.change([&](HostState& state) {
        AudioDeviceRecord* record = state.audioDevice(device);
        if (record == nullptr) {
            return;
        }
        AudioProperty& target =
            property == AudioInputProperty::mute ? record->inputMute : record->inputVolume;
        if (!target.exists || !target.settable) {
            return;
        }
        // Mute is stored as 0 or 1, so 0.4 becomes 1; volume is clamped, so 1.3 becomes 1.0 and
        // -0.2 becomes 0.0.
        target.value =
            property == AudioInputProperty::mute ? (value != 0 ? 1 : 0) : std::clamp(value, 0.0, 1.0);
        done = true;
    });
    return done;
}

// Logged as a get-property call, so a get fault injected with an empty detail makes this answer
// absent too.
std::optional<std::uint32_t> AudioHardware::isRunningSomewhere(std::uint32_t device) {
    if (host_.enter(HostCall::audioGetProperty, "gone")) {
        return std::nullopt;
    }
    const AudioDeviceRecord* record = host_.state().audioDevice(device);
    if (record == nullptr) {
        return std::nullopt;
    }
    return record->running ? 1u : 0u;
}

// Camera ids in the state's order.
std::optional<std::vector<std::uint32_t>> CameraHardware::devices() {
    if (host_.enter(HostCall::cameraDevices)) {
        return std::nullopt;
    }
    std::vector<std::uint32_t> ids;
    for (const auto& camera : host_.state().cameras) {
        ids.push_back(camera.id);
    }
    return ids;
}

// The detail is the camera id in decimal, so a fault can target one camera; an unknown id answers
// absent.
std::optional<std::uint32_t> CameraHardware::isRunningSomewhere(std::uint32_t camera) {
    if (host_.enter(HostCall::cameraIsRunning, std::to_string(camera))) {
        return std::nullopt;
    }
    for (const auto& record : host_.state().cameras) {
        if (record.id == camera) {
            return record.running ? 1u : 0u;
        }
    }
    return std::nullopt;
}

} // namespace platform::host
