#pragma once

#include "Platform/Host/Host.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::host {

// The two input properties of a device that can be read and changed: 'mute' and 'volm'.
enum class AudioInputProperty { mute, volume };

// CoreAudio's hardware properties. Every read answers absent on an error.
class AudioHardware {
public:
    explicit AudioHardware(Host& host) : host_(host) {}

    // 'dev#' of the system object: every device, input and output.
    std::optional<std::vector<std::uint32_t>> devices();
    // 'dIn ': 0 when there is no default input.
    std::optional<std::uint32_t> defaultInputDevice();
    // 'uid ': the empty text when the device has none.
    std::optional<std::string> deviceUID(std::uint32_t device);
    // Whether the device has the property at all.
    bool hasProperty(std::uint32_t device, AudioInputProperty property);
    // Whether it can be set; absent when asking fails.
    std::optional<bool> isSettable(std::uint32_t device, AudioInputProperty property);
    std::optional<double> get(std::uint32_t device, AudioInputProperty property);
    // False when the property is missing, read-only or the write fails.
    bool set(std::uint32_t device, AudioInputProperty property, double value);
    // 'gone': non-zero while some process uses the device.
    std::optional<std::uint32_t> isRunningSomewhere(std::uint32_t device);

private:
    Host& host_;
};

// CoreMediaIO's camera list and each camera's running-somewhere flag.
class CameraHardware {
public:
    explicit CameraHardware(Host& host) : host_(host) {}

    std::optional<std::vector<std::uint32_t>> devices();
    std::optional<std::uint32_t> isRunningSomewhere(std::uint32_t camera);

private:
    Host& host_;
};

} // namespace platform::host
