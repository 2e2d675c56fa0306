#pragma once

#include "Platform/Host/Host.hpp"

#include <optional>
#include <vector>

namespace platform::host {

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
