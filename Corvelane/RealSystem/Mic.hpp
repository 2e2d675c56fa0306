#pragma once

#include "Corvelane/RealSystem/MacContext.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvelane::Mic {

using DeviceID = std::uint32_t;

// Every audio device, input and output; empty on any error.
std::vector<DeviceID> allDevices(MacContext& mac);
// Absent on an error or when there is none.
std::optional<DeviceID> defaultInput(MacContext& mac);
// Absent on an error or an empty UID.
std::optional<std::string> uid(MacContext& mac, DeviceID device);
// The input volume, absent when the device has none.
std::optional<float> volume(MacContext& mac, DeviceID device);
// By the mute control when it can be set, else by the volume (below 0.001 is muted).
std::optional<bool> isMuted(MacContext& mac, DeviceID device);
// Mutes or unmutes through the mute control, else by turning the volume to zero and back
// (keeping the level in mic-levels.json from before muting until the unmute has taken).
// Throws StageError::failed.
void setMuted(MacContext& mac, DeviceID device, bool muted, const std::string& uid);
// Whether some process uses the default input.
bool inUse(MacContext& mac);

} // namespace corvelane::Mic
