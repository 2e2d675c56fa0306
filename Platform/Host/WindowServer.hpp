#pragma once

#include "Platform/Host/Host.hpp"

#include <optional>
#include <vector>

namespace platform::host {

// Whether a window of the list shows: windows of hidden or terminated apps do not.
bool isOnScreen(const HostState& state, const WindowRecord& window);

// The window server's list of on-screen windows, front to back. Windows of hidden or
// terminated apps are not on screen.
class WindowServer {
public:
    explicit WindowServer(Host& host) : host_(host) {}

    // Absent when the window server gives no list.
    std::optional<std::vector<WindowRecord>> onScreenWindows();

private:
    Host& host_;
};

} // namespace platform::host
