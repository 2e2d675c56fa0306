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

using platform::host::Host;

constexpr std::size_t cacheLimit = 400;

std::unordered_map<std::int32_t, std::string>& bundleCache() {
    static std::unordered_map<std::int32_t, std::string> cache;
    return cache;
}

} // namespace

std::vector<WindowInfo> windows() {
    const auto list = platform::host::WindowServer(*Host::shared()).onScreenWindows();
    std::vector<WindowInfo> result;
    if (!list) {
        return result;
    }
    for (const auto& entry : *list) {
        if (!entry.ownerPID || !entry.layer || !entry.bounds) {
            continue;
        }
        WindowInfo window;
        window.ownerPID = *entry.ownerPID;
        window.ownerName = entry.ownerName.value_or("");
        window.layer = *entry.layer;
        window.bounds = *entry.bounds;
        window.alpha = entry.alpha.value_or(1.0);
        window.bundleID = bundleID(*entry.ownerPID);
        result.push_back(std::move(window));
    }
    return result;
}

std::optional<std::string> bundleID(std::int32_t pid) {
    auto& cache = bundleCache();
    if (const auto found = cache.find(pid); found != cache.end()) {
        return found->second;
    }
    const auto app = platform::host::Workspace(*Host::shared()).runningApplication(pid);
    if (!app || !app->bundleID) {
        return std::nullopt;
    }
    if (cache.size() > cacheLimit) {
        cache.clear();
    }
    cache.emplace(pid, *app->bundleID);
    return app->bundleID;
}

std::vector<DisplayInfo> displays() {
    platform::host::DisplayServices services(*Host::shared());
    std::vector<DisplayInfo> result;
    for (const auto& screen : services.screens()) {
        if (!screen.screenNumber) {
            continue;
        }
        result.push_back({*screen.screenNumber, services.bounds(*screen.screenNumber)});
    }
    return result;
}

std::optional<std::int64_t> frontWindowNumber(std::int32_t pid) {
    const auto list = platform::host::WindowServer(*Host::shared()).onScreenWindows();
    if (!list) {
        return std::nullopt;
    }
    for (const auto& entry : *list) {
        if (entry.ownerPID == pid && entry.layer == 0) {
            return entry.number;
        }
    }
    return std::nullopt;
}

CaptureSnapshot snapshot(const DetectionOptions& options) {
    CaptureSnapshot snapshot;
    for (const auto& app : platform::host::Workspace(*Host::shared()).runningApplications()) {
        if (app.bundleID) {
            snapshot.runningBundleIDs.insert(*app.bundleID);
        }
    }
    snapshot.windows = windows();
    snapshot.displays = displays();
    if (options.treatCallsAsSharing) {
        snapshot.micInUse = Mic::inUse();
        snapshot.cameraInUse = Camera::inUse();
    }
    snapshot.selfPID = static_cast<std::int32_t>(::getpid());
    return snapshot;
}

void resetCacheForTesting() {
    bundleCache().clear();
}

} // namespace corvelane::WindowList
