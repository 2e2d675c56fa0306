#include "Corvelane/Fixtures/DemoCapture.hpp"

#include "CorvelaneCore/Effects/FakeStageSystem.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace corvelane::DemoCapture {

namespace {

// The demo app list names Corvelane itself with this process id.
constexpr std::int32_t ownPID = 510;

// The share frame's owner must carry the same name the demo app list gives Zoom, because the
// self-test matches visible apps against that list.
const std::string& zoomName() {
    const auto& apps = FakeStageSystem::demoApps();
    const auto zoom = std::find_if(apps.begin(), apps.end(),
                                   [](const AppInfo& app) { return app.bundleID == "us.zoom.xos"; });
    if (zoom == apps.end()) {
        throw std::logic_error("the demo app list has no Zoom");
    }
    return zoom->name;
}

CaptureSnapshot deskWith(WindowInfo window) {
    CaptureSnapshot snapshot = deskSnapshot();
    snapshot.windows.push_back(std::move(window));
    return snapshot;
}

} // namespace

const DisplayInfo& display() {
    static const DisplayInfo info{1, Rect(0, 0, 1512, 982)};
    return info;
}

const std::vector<WindowInfo>& desk() {
    static const std::vector<WindowInfo> windows{
        {501, "Keynote", "com.apple.Keynote", 0, Rect(80, 60, 1200, 800), 1.0},
        {507, "Finder", "com.apple.finder", 0, Rect(200, 200, 700, 400), 1.0},
    };
    return windows;
}

CaptureSnapshot deskSnapshot() {
    CaptureSnapshot snapshot;
    snapshot.windows = desk();
    snapshot.displays = {display()};
    snapshot.selfPID = ownPID;
    return snapshot;
}

CaptureSnapshot screenshot() {
    return deskWith({700, "screencaptureui", "com.apple.screencaptureui", 1000, display().frame, 1.0});
}

CaptureSnapshot zoomSharing() {
    return deskWith({502, zoomName(), "us.zoom.xos", 3, display().frame, 1.0});
}

CaptureSnapshot chromeSharing() {
    return deskWith({600, "Google Chrome", "com.google.Chrome", 3, Rect(506, 900, 500, 44), 1.0});
}

} // namespace corvelane::DemoCapture
