#pragma once

#include "Corvelane/RealSystem/MacContext.hpp"
#include "CorvelaneCore/Stage/CaptureSnapshot.hpp"
#include "CorvelaneCore/Stage/DetectionOptions.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvelane::WindowList {

// The on-screen windows, front to back: owner, layer, frame and opacity only, never titles.
std::vector<WindowInfo> windows(MacContext& mac);
// The bundle identifier of a process, remembered per process id (at most 401 of them).
std::optional<std::string> bundleID(MacContext& mac, std::int32_t pid);
// One entry per screen that carries its display number.
std::vector<DisplayInfo> displays(MacContext& mac);
// The number of the app's frontmost normal (layer 0) window.
std::optional<std::int64_t> frontWindowNumber(MacContext& mac, std::int32_t pid);
// The window list, displays, running apps and, when calls count as sharing, microphone and camera.
CaptureSnapshot snapshot(MacContext& mac, const DetectionOptions& options);

} // namespace corvelane::WindowList
