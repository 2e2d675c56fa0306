#pragma once

#include "CorvelaneCore/Support/Geometry.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace corvelane {

// One on-screen window as the window list gives it (no titles, no contents).
struct WindowInfo {
    std::int32_t ownerPID = 0;
    std::string ownerName;
    std::optional<std::string> bundleID;
    std::int64_t layer = 0;
    Rect bounds;
    double alpha = 1;

    friend bool operator==(const WindowInfo&, const WindowInfo&) = default;
};

struct DisplayInfo {
    std::uint32_t id = 0;
    Rect frame;

    friend bool operator==(const DisplayInfo&, const DisplayInfo&) = default;
};

// The screen at one moment, as the detection rules see it.
struct CaptureSnapshot {
    std::vector<WindowInfo> windows;
    std::vector<DisplayInfo> displays;
    std::unordered_set<std::string> runningBundleIDs;
    bool micInUse = false;
    bool cameraInUse = false;
    std::int32_t selfPID = 0;
};

} // namespace corvelane
