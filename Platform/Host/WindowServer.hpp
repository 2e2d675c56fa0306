#pragma once

#include "Platform/Host/Host.hpp"

#include <functional>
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
    // The same list, each window shown to `visit` in place of a copy; false when there is no list.
    // `visit` must not call the host: that may reload the state the windows are read from.
    bool visitOnScreenWindows(const std::function<void(const WindowRecord&)>& visit);

private:
    Host& host_;
};

} // namespace platform::host
