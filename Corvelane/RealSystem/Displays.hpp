#pragma once

#include "Corvelane/RealSystem/MacContext.hpp"
#include "CorvelaneCore/Effects/ResolutionPreset.hpp"
#include "Platform/Host/HostState.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace corvelane::Displays {

using DisplayMode = platform::host::DisplayMode;

// The online displays; empty on an error.
std::vector<std::uint32_t> online(MacContext& mac);
// Every mode of a display, the duplicate low-resolution ones included; empty on an error.
std::vector<DisplayMode> modes(MacContext& mac, std::uint32_t display);
// The mode to switch to for a recording resolution: exactly the preset's size in points and
// usable for the desktop; HiDPI first, then the refresh rate nearest the current one (60 Hz
// without one); remaining ties keep the system's order.
std::optional<DisplayMode> mode(MacContext& mac, const ResolutionPreset& preset, std::uint32_t display);
// Switches the display to that mode for as long as the app runs. Throws StageError::failed.
void set(MacContext& mac, std::uint32_t display, std::int32_t modeID);

} // namespace corvelane::Displays
