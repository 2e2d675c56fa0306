#include "Platform/Host/WindowServer.hpp"

namespace platform::host {

std::optional<std::vector<WindowRecord>> WindowServer::onScreenWindows() {
    if (host_.enter(HostCall::windowList)) {
        return std::nullopt;
    }
    const auto& state = host_.state();
    std::vector<WindowRecord> windows;
    for (const auto& window : state.windows) {
        const AppRecord* owner = window.ownerPID ? state.app(*window.ownerPID) : nullptr;
        if (owner != nullptr && (owner->hidden || owner->terminated)) {
            continue;
        }
        windows.push_back(window);
    }
    return windows;
}

} // namespace platform::host
