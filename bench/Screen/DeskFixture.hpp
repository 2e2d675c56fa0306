/*
 * Builds the emulated host state for the screen benchmarks: a single 1440 × 900 display at backing
 * scale 2 with ten apps, app 1 in front. Desk owns an in-memory host and a window server for this
 * process over it. The server is initialised from host, so host must stay declared first. The
 * menu-bar clock is pinned to a fixed string, so composed frames do not change with the time.
 */
#pragma once

// A busy 1440 × 900 desk at 2×: ten other apps' windows, the Dock and the menu bar, and this
// process's window server over it.

#include "Platform/Host/Host.hpp"
#include "Platform/Screen/WindowServer.hpp"

#include <memory>
#include <string>
#include <unistd.h>

namespace screenbench {

inline platform::host::HostState busyDesk() {
    auto state = platform::host::HostState::fresh();
    state.windows.clear();
    auto& display = state.displays.front();
    display.frame = base::Rect(0, 0, 1440, 900);
    display.currentModeID.reset();
    display.backingScale = 2;
    // Ten apps, pids 3000 to 3009, each get one 760 × 480 window, cascaded 70 right and 40 down
    // per step, the last at (670, 400).
    for (std::int32_t i = 0; i < 10; ++i) {
        const std::int32_t pid = 3000 + i;
        const std::string name = "App " + std::to_string(i + 1);
        state.apps.push_back({pid, "com.example.app" + std::to_string(i), name, false,
                              platform::host::ActivationPolicy::regular, false, false});
        state.windows.push_back(
            {state.nextWindowNumber++, pid, name, 0, base::Rect(40 + 70 * i, 40 + 40 * i, 760, 480), 1.0});
    }
    state.frontPID = 3000;
    return state;
}

struct Desk {
    std::shared_ptr<platform::host::Host> host = platform::host::Host::inMemory(busyDesk());
    platform::screen::WindowServer server{host, {static_cast<std::int32_t>(::getpid()), "Corvelane"}};
    Desk() {
        server.setMenuBarClock([] { return std::string("Mon 9:41 AM"); });
    }
};

} // namespace screenbench
