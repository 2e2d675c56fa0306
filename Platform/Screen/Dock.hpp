#pragma once

#include "Platform/Host/HostState.hpp"
#include "Platform/Screen/Screen.hpp"
#include "Platform/UI/Color.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace platform::screen {

// The Dock along the bottom of the main display: Finder, the other running regular apps in the
// workspace's order, then the Trash.
struct DockLayout {
    struct Tile {
        Rect frame;
        std::optional<std::int32_t> pid; // absent for the Trash
        std::string name;
        std::string bundleID;
    };
    Rect platter; // in the display's own points
    std::vector<Tile> tiles;
};

DockLayout layoutDock(const host::HostState& state, Size display);
void drawDock(cairo_t* cr, const DockLayout& layout, ui::ColorScheme scheme);

} // namespace platform::screen
