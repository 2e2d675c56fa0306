#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvelane::Mic {

using DeviceID = std::uint32_t;

// Every audio device, input and output; empty on any error.
std::vector<DeviceID> allDevices();
// Absent on an error or when there is none.
std::optional<DeviceID> defaultInput();
// Absent on an error or an empty UID.
std::optional<std::string> uid(DeviceID device);
// The input volume, absent when the device has none.
std::optional<float> volume(DeviceID device);
// By the mute control when it can be set, else by the volume (below 0.001 is muted).
std::optional<bool> isMuted(DeviceID device);
// Mutes or unmutes through the mute control, else by turning the volume to zero and back
// (keeping the level in mic-levels.json). Throws StageError::failed.
void setMuted(DeviceID device, bool muted, const std::string& uid);
// Whether some process uses the default input.
bool inUse();

} // namespace corvelane::Mic
