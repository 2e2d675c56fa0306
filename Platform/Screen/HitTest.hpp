#pragma once

#include "Platform/Host/HostState.hpp"
#include "Platform/Screen/StatusBar.hpp"
#include "Platform/Screen/Window.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace platform::screen {

class WindowServer;

// What lies under a point of the screen, for a click.
struct HitTarget {
    enum class Kind {
        nothing,        // off every display
        window,         // one of this app's windows that takes mouse events
        otherAppWindow, // another app's window
        statusItem,     // one of this app's status items
        menuTitle,      // one of this app's menus while it is active
        menuBar,        // any other part of the menu bar
        dockTile,       // an app in the Dock (the Trash has no pid)
        desktop,
    };
    Kind kind = Kind::nothing;
    std::shared_ptr<Window> window;
    Point local; // in the window's coordinates
    std::optional<host::WindowRecord> record;
    std::shared_ptr<StatusItem> item;
    std::size_t menuIndex = 0;
    Rect frame; // the menu title's, in the displays' space
    std::optional<std::int32_t> pid;
};

// Looks from the front: windows above the menu bar, the menu bar, windows above the Dock, the
// Dock, the other windows, then the desktop. Windows that ignore mouse events let the point through.
HitTarget hitTest(WindowServer& server, Point location);

} // namespace platform::screen
