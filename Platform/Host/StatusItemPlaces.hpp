#pragma once

#include "Platform/Host/HostState.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Where the menu bar's status items go. The user ⌘-drags an item among the others; the place of
// every item whose app and autosave name are known is then kept in that app's preference domain,
// and an item made again later (the app's next launch) is given its place back. An item with no
// kept place enters left of the others.
namespace platform::host {

// Whether two records stand for one item (its title, frame or name may have changed since).
bool isSameStatusItem(const StatusItemRecord& a, const StatusItemRecord& b);

// The preference key, in the owning app's domain, that keeps an item's place: its count of items
// from the right end of the bar when the user last moved one.
std::string statusItemPlaceKey(std::string_view autosaveName);

// The place kept for `item`; absent for an item without an owning app that has a bundle id, an
// item without an autosave name, one never placed by the user, or one whose kept place is not a
// whole count from 0 up (a negative number, one too large for 64 bits, a fraction, a non-number).
std::optional<std::int64_t> keptStatusItemPlace(const HostState& state, const StatusItemRecord& item);

// Puts a new item into the bar at its kept place, else at the left end; gives its index.
std::size_t addStatusItem(HostState& state, StatusItemRecord item);

// Gives the item at `index` its autosave name and, when a place is kept under that name, moves it
// there (a Mac restores an item's place as soon as it is named); gives its new index.
std::size_t nameStatusItem(HostState& state, std::size_t index, std::string autosaveName);

// The user's ⌘-drag: the item at `from` goes to `to` (its index once moved, counted from the right
// end), and every named item in the bar keeps its place from now on.
void moveStatusItem(HostState& state, std::size_t from, std::size_t to);

} // namespace platform::host
