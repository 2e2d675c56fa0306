/*
 * Builds the picture of windows, displays and running apps used for capture detection. windows
 * reads the on-screen windows first and only then fills in bundle ids through bundleID, whose pid
 * cache lives in the MacContext. snapshot combines these with the running apps and, when calls
 * count as sharing, with mic and camera use.
 */
#include "Corvelane/RealSystem/WindowList.hpp"

#include "Corvelane/RealSystem/Camera.hpp"
#include "Corvelane/RealSystem/Mic.hpp"
#include "Platform/Host/DisplayServices.hpp"
#include "Platform/Host/WindowServer.hpp"
#include "Platform/Host/Workspace.hpp"

#include <unistd.h>
#include <unordered_map>

namespace corvelane::WindowList {

namespace {

constexpr std::size_t cacheLimit = 400;

} // namespace

std::vector<WindowInfo> windows(MacContext& mac) {
    std::vector<WindowInfo> result;
    result.reserve(mac.host().state().windows.size());
    platform::host::WindowServer(mac.host()).visitOnScreenWindows([&result](const auto& entry) {
        // Entries lacking an owner pid, a layer or bounds are dropped. A missing name becomes
        // empty text, and a missing alpha becomes 1.0.
        if (entry.ownerPID && entry.layer && entry.bounds) {
            result.push_back({*entry.ownerPID, entry.ownerName.value_or(""), std::nullopt, *entry.layer,
                              *entry.bounds, entry.alpha.value_or(1.0)});
        }
    });
    // Asked once the list is read, as asking the host may reload the state the list was read from.
    // An app's windows mostly come together: its bundle id is looked up once per run of them.
    std::optional<std::int32_t> lastPID;
    std::optional<std::string> lastBundleID;
    for (auto& window : result) {
        if (window.ownerPID != lastPID) {
            lastPID = window.ownerPID;
            lastBundleID = bundleID(mac, window.ownerPID);
        }
        window.bundleID = lastBundleID;
    }
    return result;
}

std::optional<std::string> bundleID(MacContext& mac, std::int32_t pid) {
    auto& cache = mac.bundleCache;
    if (const auto found = cache.find(pid); found != cache.end()) {
        return found->second;
    }
    const auto app = platform::host::Workspace(mac.host()).runningApplication(pid);
    // Lookups that find no bundle id are not cached, so the workspace is asked again the next
    // time.
    if (!app || !app->bundleID) {
        return std::nullopt;
    }
    // The cache grows to 401 entries before the next new pid empties it, which keeps it bounded as
    // processes come and go.
    if (cache.size() > cacheLimit) {
        cache.clear();
    }
    cache.emplace(pid, *app->bundleID);
    return app->bundleID;
}

std::vector<DisplayInfo> displays(MacContext& mac) {
    platform::host::DisplayServices services(mac.host());
    std::vector<DisplayInfo> result;
    for (const auto& screen : services.screens()) {
        // Screens without a number cannot be asked for bounds, so they are skipped.
        if (!screen.screenNumber) {
            continue;
        }
        result.push_back({*screen.screenNumber, services.bounds(*screen.screenNumber)});
    }
    return result;
}

std::optional<std::int64_t> frontWindowNumber(MacContext& mac, std::int32_t pid) {
    const auto list = platform::host::WindowServer(mac.host()).onScreenWindows();
    if (!list) {
        return std::nullopt;
    }
    for (const auto& entry : *list) {
        // Only layer 0 windows count, and the first match in the list's order is returned.
        if (entry.ownerPID == pid && entry.layer == 0) {
            return entry.number;
        }
    }
    return std::nullopt;
}

CaptureSnapshot snapshot(MacContext& mac, const DetectionOptions& options) {
    CaptureSnapshot snapshot;
    auto apps = platform::host::Workspace(mac.host()).runningApplications();
    snapshot.runningBundleIDs.reserve(apps.size());
    for (auto& app : apps) {
        if (app.bundleID) {
            snapshot.runningBundleIDs.insert(std::move(*app.bundleID));
        }
    }
    snapshot.windows = windows(mac);
    snapshot.displays = displays(mac);
    // Without this option the mic and camera are not asked at all, and their fields keep
    // CaptureSnapshot's defaults.
    if (options.treatCallsAsSharing) {
        snapshot.micInUse = Mic::inUse(mac);
        snapshot.cameraInUse = Camera::inUse(mac);
    }
    snapshot.selfPID = static_cast<std::int32_t>(::getpid());
    return snapshot;
}

} // namespace corvelane::WindowList
