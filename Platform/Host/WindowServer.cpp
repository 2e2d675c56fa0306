#include "Platform/Host/WindowServer.hpp"

namespace platform::host {

bool isOnScreen(const HostState& state, const WindowRecord& window) {
    const AppRecord* owner = window.ownerPID ? state.app(*window.ownerPID) : nullptr;
    return owner == nullptr || (!owner->hidden && !owner->terminated);
}

std::optional<std::vector<WindowRecord>> WindowServer::onScreenWindows() {
    if (host_.enter(HostCall::windowList)) {
        return std::nullopt;
    }
    const auto& state = host_.state();
    std::vector<WindowRecord> windows;
    for (const auto& window : state.windows) {
        if (isOnScreen(state, window)) {
            windows.push_back(window);
        }
    }
    return windows;
}

} // namespace platform::host
