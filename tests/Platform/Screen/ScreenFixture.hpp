#pragma once

#include "Platform/Host/Host.hpp"
#include "Platform/Screen/WindowServer.hpp"

#include <memory>
#include <ostream>
#include <unistd.h>

namespace base {
inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << ", " << r.size.height << ")";
}
} // namespace base

namespace screentest {

using namespace platform::screen;
using platform::host::Host;
using platform::host::HostState;
namespace pid = platform::host::emulatedPID;

// A Mac with two foreign apps and one 1440 × 900 display, and this process's window server on it.
inline HostState twoAppDesk() {
    HostState state = HostState::fresh();
    state.windows.clear();
    state.displays.front().frame = Rect(0, 0, 1440, 900);
    state.displays.front().currentModeID.reset();
    state.displays.front().backingScale = 2;
    state.windows.push_back({2001, pid::safari, std::string("Safari"), 0, Rect(80, 140, 900, 600), 1.0});
    state.windows.push_back({2002, pid::mail, std::string("Mail"), 0, Rect(560, 60, 800, 560), 1.0});
    state.frontPID = pid::safari;
    // This app, as its launch registers it: a menu-bar app, so not in the Dock.
    state.apps.push_back({static_cast<std::int32_t>(::getpid()), std::string("app.ostrel.corvelane"),
                          std::string("Corvelane"), false, platform::host::ActivationPolicy::accessory, false,
                          false, true});
    return state;
}

// An overlay panel: never key, never main.
class OverlayPanel : public Window {
public:
    using Window::Window;
    bool canBecomeKeyWindow() const override { return false; }
    bool canBecomeMainWindow() const override { return false; }
};

struct ScreenFixture {
    explicit ScreenFixture(HostState state = twoAppDesk())
        : host(Host::inMemory(std::move(state))),
          server(host, WindowServer::Owner{static_cast<std::int32_t>(::getpid()), "Corvelane"}) {
        server.setMenuBarClock([] { return std::string("Mon 9:41 AM"); });
    }

    // A borderless panel covering `frame` (AppKit space).
    std::shared_ptr<Window> panel(Rect frame, std::int32_t level = WindowLevel::normal) {
        auto window = std::make_shared<Window>(server, frame, StyleMask::nonactivatingPanel);
        window->setLevel(level);
        return window;
    }

    // The numbers of the host's window list, front to back.
    std::vector<std::int64_t> order() {
        std::vector<std::int64_t> numbers;
        for (const auto& record : host->state().windows) {
            numbers.push_back(record.number);
        }
        return numbers;
    }

    std::shared_ptr<Host> host;
    WindowServer server;
};

} // namespace screentest
