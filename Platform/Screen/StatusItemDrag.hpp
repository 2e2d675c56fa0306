#pragma once

#include "Platform/Host/HostState.hpp"
#include "Platform/Screen/Screen.hpp"

#include <optional>

namespace platform::screen {

class WindowServer;

// The user's ⌘-drag of a status item along the menu bar, this app's or another app's alike.

// The status item under `location` (the displays' space) in its display's menu bar; absent when
// the point is on no status item.
std::optional<host::StatusItemRecord> statusItemAt(WindowServer& server, Point location);

// Moves `item` to where the pointer at `location` is among the status items of its display's menu
// bar: left of the item under it when over that item's left half, right of it over its right half;
// left of the system's items (those no app owns) over them or the clock at the right end, so that
// no item goes right of them; left of every item shown when past them on the left. The host keeps
// the places from then on (StatusItemPlaces.hpp). Nothing moves when that is where the item
// already is, the item is one of the system's, or the point is on no display.
void dragStatusItem(WindowServer& server, const host::StatusItemRecord& item, Point location);

} // namespace platform::screen
