#pragma once

#include "Platform/Host/HostState.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace platform::host {

// Where a window goes in the window server's list. Windows of a higher level always stay in front
// of those of a lower one; these say where it goes among the windows of its own level.
enum class WindowPlacement {
    front, // in front of every window of its level
    back,  // behind every window of its level
    above, // just above the relative window
    below, // just below the relative window
};

// The level a window is ordered by: its layer, 0 when it has none.
std::int64_t orderingLevel(const WindowRecord& window);

// Puts `window` into `windows` (front to back) at `where`, replacing the entry with its number if
// there is one. Placed relative to a window of another level, it goes to the end of its own level
// nearest to that window; relative to a window not in the list, to the front (above) or the back
// (below) of its level.
void placeWindow(std::vector<WindowRecord>& windows, WindowRecord window, WindowPlacement where,
                 std::optional<std::int64_t> relativeTo = std::nullopt);

// Puts every window of `ownerPID` in front of the other windows of its level, as an app that
// comes forward does; its windows keep their order among themselves, and no window changes level.
void bringToFront(std::vector<WindowRecord>& windows, std::int32_t ownerPID);

} // namespace platform::host
