/*
 * Keeps a front-to-back window list in which a window's level is its layer, or 0 when it has none.
 * placeWindow removes any entry with the same number, chooses an index among the windows of the
 * window's level from the placement and the relative window, and inserts there. bringToFront
 * replays placeWindow at the front for each window of one owner. The level searches assume the
 * list already runs from higher to lower levels.
 */
#include "Platform/Host/WindowOrder.hpp"

#include <algorithm>
#include <iterator>

namespace platform::host {

std::int64_t orderingLevel(const WindowRecord& window) {
    return window.layer.value_or(0);
}

namespace {

// The first index whose window sits at or below `level`: the front of that level.
std::size_t frontOfLevel(const std::vector<WindowRecord>& windows, std::int64_t level) {
    // With levels 5, 0, 0, -1 and level 0, the first window at or below 0 is at index 1.
    const auto found = std::find_if(windows.begin(), windows.end(),
                                    [level](const WindowRecord& w) { return orderingLevel(w) <= level; });
    return static_cast<std::size_t>(found - windows.begin());
}

// One past the last index whose window sits at or above `level`: the back of that level.
std::size_t backOfLevel(const std::vector<WindowRecord>& windows, std::int64_t level) {
    // Searching from the back with levels 5, 0, 0, -1 and level 0, the search stops at the second
    // 0; rend minus it gives 3, just in front of the -1 window.
    const auto found = std::find_if(windows.rbegin(), windows.rend(),
                                    [level](const WindowRecord& w) { return orderingLevel(w) >= level; });
    return static_cast<std::size_t>(windows.rend() - found);
}

} // namespace

void placeWindow(std::vector<WindowRecord>& windows, WindowRecord window, WindowPlacement where,
                 std::optional<std::int64_t> relativeTo) {
    // The old entry is removed first, so its position counts in none of the searches below and the
    // list keeps one entry per number.
    std::erase_if(windows, [&](const WindowRecord& w) { return w.number == window.number; });
    const std::int64_t level = orderingLevel(window);
    std::size_t index = 0;
    if (where == WindowPlacement::above || where == WindowPlacement::below) {
        const auto target = std::find_if(windows.begin(), windows.end(), [&](const WindowRecord& w) {
            // With no relativeTo nothing matches, so above and below fall back to front and back.
            return relativeTo && w.number == *relativeTo;
        });
        // A target of a higher level sends the window to the front of its own level, the end
        // nearest that target; a target of a lower level sends it to the back.
        if (target == windows.end()) {
            where = where == WindowPlacement::above ? WindowPlacement::front : WindowPlacement::back;
        } else if (orderingLevel(*target) > level) {
            where = WindowPlacement::front;
        } else if (orderingLevel(*target) < level) {
            where = WindowPlacement::back;
        } else {
            // Within the same level, above takes the target's index and pushes the target one
            // place back; below takes the index after the target.
            index = static_cast<std::size_t>(target - windows.begin()) +
                    (where == WindowPlacement::below ? 1 : 0);
        }
    }
    if (where == WindowPlacement::front) {
        index = frontOfLevel(windows, level);
    } else if (where == WindowPlacement::back) {
        index = backOfLevel(windows, level);
    }
    windows.insert(windows.begin() + static_cast<std::ptrdiff_t>(index), std::move(window));
}

void bringToFront(std::vector<WindowRecord>& windows, std::int32_t ownerPID) {
    std::vector<WindowRecord> own;
    std::copy_if(windows.begin(), windows.end(), std::back_inserter(own),
                 [ownerPID](const WindowRecord& w) { return w.ownerPID == ownerPID; });
    // The backmost first, so that each one placed after it lands in front of it.
    for (auto it = own.rbegin(); it != own.rend(); ++it) {
        // own holds copies; placeWindow finds and erases each original by its number before
        // inserting.
        placeWindow(windows, std::move(*it), WindowPlacement::front);
    }
}

} // namespace platform::host
