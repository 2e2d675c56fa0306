#include "Platform/Host/WindowServer.hpp"

#include <algorithm>
#include <utility>

namespace platform::host {

namespace {

// Windows of an owner the workspace does not know still show.
bool ownerShows(const AppRecord* owner) {
    return owner == nullptr || (!owner->hidden && !owner->terminated);
}

} // namespace

bool isOnScreen(const HostState& state, const WindowRecord& window) {
    return ownerShows(window.ownerPID ? state.app(*window.ownerPID) : nullptr);
}

std::optional<std::vector<WindowRecord>> WindowServer::onScreenWindows() {
    std::vector<WindowRecord> windows;
    if (!visitOnScreenWindows([&windows](const WindowRecord& window) { windows.push_back(window); })) {
        return std::nullopt;
    }
    return windows;
}

bool WindowServer::visitOnScreenWindows(const std::function<void(const WindowRecord&)>& visit) {
    if (host_.enter(HostCall::windowList)) {
        return false;
    }
    const auto& state = host_.state();
    // Whether each pid's app shows, sorted once so the list costs no search through the apps
    // per window; the stable sort keeps the first record of a pid first, as state.app() finds it.
    std::vector<std::pair<std::int32_t, bool>> shown;
    shown.reserve(state.apps.size());
    for (const auto& app : state.apps) {
        shown.emplace_back(app.pid, ownerShows(&app));
    }
    std::stable_sort(shown.begin(), shown.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const auto shows = [&shown](std::int32_t pid) {
        const auto found =
            std::lower_bound(shown.begin(), shown.end(), pid,
                             [](const auto& entry, std::int32_t key) { return entry.first < key; });
        return found == shown.end() || found->first != pid || found->second;
    };
    for (const auto& window : state.windows) {
        if (!window.ownerPID || shows(*window.ownerPID)) {
            visit(window);
        }
    }
    return true;
}

} // namespace platform::host
