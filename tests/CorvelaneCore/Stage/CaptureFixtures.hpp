#pragma once

#include "CorvelaneCore/Stage/CaptureSnapshot.hpp"

#include <string>

namespace corvelane::fixtures {

inline constexpr std::int32_t selfPID = 4242;

inline const DisplayInfo mainDisplay{1, Rect(0, 0, 1920, 1080)};
inline const DisplayInfo secondDisplay{2, Rect(1920, 0, 1920, 1080)};

inline WindowInfo window(std::string bundleID, std::int64_t layer, Rect bounds, double alpha = 1,
                         std::int32_t pid = 100) {
    return WindowInfo{pid, bundleID, bundleID, layer, bounds, alpha};
}

// A call app's frame around the whole main display.
inline WindowInfo zoomFrame() {
    return window("us.zoom.xos", 3, Rect(0, 0, 1920, 1080));
}

// A browser's sharing bar near the bottom of the main display.
inline WindowInfo chromeBar() {
    return window("com.google.Chrome", 3, Rect(760, 980, 400, 60));
}

inline CaptureSnapshot snapshot(std::vector<WindowInfo> windows) {
    CaptureSnapshot s;
    s.windows = std::move(windows);
    s.displays = {mainDisplay, secondDisplay};
    s.selfPID = selfPID;
    return s;
}

} // namespace corvelane::fixtures
