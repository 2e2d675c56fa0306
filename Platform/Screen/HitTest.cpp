/*
 * Finds what lies under a point in the displays' space for a click. hitTest picks the first screen
 * whose display frame holds the point, then walks the host's window records, testing the menu bar
 * and the Dock once the walk reaches their levels; inMenuBar and inDock test the point in that
 * screen's own coordinates against the laid-out bar and Dock. The first hit wins, and a point that
 * meets nothing lands on the desktop, credited to a running Finder.
 */
#include "Platform/Screen/HitTest.hpp"

#include "Platform/Host/WindowServer.hpp"
#include "Platform/Screen/Appearance.hpp"
#include "Platform/Screen/Dock.hpp"
#include "Platform/Screen/MenuBar.hpp"
#include "Platform/Screen/WindowServer.hpp"

namespace platform::screen {

namespace {

std::optional<HitTarget> inMenuBar(WindowServer& server, const Rect& display, Point local) {
    // Only the top strip, StatusBar::thickness points tall, is the bar; below it the caller goes
    // on to lower layers.
    if (local.y >= StatusBar::thickness) {
        return std::nullopt;
    }
    HitTarget target;
    target.kind = HitTarget::Kind::menuBar;
    const auto layout = layoutMenuBar(server, display.width(), server.menuBarClock());
    // There is no break: where slots overlap, the last one holding the point wins, and other apps'
    // slots leave the kind at menuBar.
    for (const auto& slot : layout.slots) {
        if (slot.frame.contains(local) && slot.kind == MenuBarSlot::Kind::thisApp) {
            target.kind = HitTarget::Kind::statusItem;
            target.item = slot.item;
        }
    }
    if (layout.thisAppIsActive && !server.mainMenu().entries.empty()) {
        for (std::size_t i = 0; i < layout.titles.size(); ++i) {
            const Rect title = layout.titles[i].frame;
            // Each title answers in a band 10 points wider on both sides and as tall as the bar: a
            // title at x 50, 40 wide, answers from 40 to 100.
            const Rect band(title.minX() - 10, 0, title.width() + 20, StatusBar::thickness);
            if (band.contains(local)) {
                target.kind = HitTarget::Kind::menuTitle;
                target.menuIndex = i;
                target.frame = band.offsetBy(display.minX(), display.minY());
            }
        }
    }
    return target;
}

std::optional<HitTarget> inDock(const host::HostState& state, const Rect& display, Point local) {
    const auto layout = layoutDock(state, display.size);
    if (!layout.platter.contains(local)) {
        return std::nullopt;
    }
    HitTarget target;
    target.kind = HitTarget::Kind::dockTile;
    // A point on the platter but on no tile, or on a tile without a pid such as the Trash, still
    // hits the Dock, with no pid.
    for (const auto& tile : layout.tiles) {
        if (tile.frame.contains(local)) {
            target.pid = tile.pid;
        }
    }
    return target;
}

} // namespace

HitTarget hitTest(WindowServer& server, Point location) {
    const auto screens = server.screens();
    const Screen* screen = nullptr;
    for (const auto& candidate : screens) {
        if (candidate.displayFrame.contains(location)) {
            screen = &candidate;
            break;
        }
    }
    if (screen == nullptr) {
        return {};
    }
    const Rect display = screen->displayFrame;
    const Point local{location.x - display.minX(), location.y - display.minY()};
    const host::HostState state = server.host().state();
    // The first screen in the list is the primary one; the Dock is tested only there, and not at
    // all while it hides itself.
    const bool primary = &*screen == &screens.front();
    bool menuBarChecked = false;
    bool dockChecked = !primary || dockAutohides(state);

    // The chrome sits at its level among the windows: the menu bar at the main-menu level, the
    // Dock at the Dock level.
    const auto chromeAbove = [&](std::int64_t level) -> std::optional<HitTarget> {
        // Each chrome layer is tested once, the first time the walk reaches a window at or below
        // its level, so windows above that level win over it.
        if (!menuBarChecked && level <= WindowLevel::mainMenu) {
            menuBarChecked = true;
            if (auto hit = inMenuBar(server, display, local)) {
                return hit;
            }
        }
        if (!dockChecked && level <= WindowLevel::dock) {
            dockChecked = true;
            if (auto hit = inDock(state, display, local)) {
                return hit;
            }
        }
        return std::nullopt;
    };

    for (const auto& record : state.windows) {
        if (auto hit = chromeAbove(host::orderingLevel(record))) {
            return *hit;
        }
        if (!host::isOnScreen(state, record) || !record.bounds || !record.bounds->contains(location)) {
            continue;
        }
        if (record.ownerPID == server.owner().pid) {
            const auto window = server.window(record.number);
            if (!window || window->ignoresMouseEvents()) {
                continue;
            }
            HitTarget target;
            target.kind = HitTarget::Kind::window;
            target.window = window;
            target.local = {location.x - record.bounds->minX(), location.y - record.bounds->minY()};
            return target;
        }
        const auto* owner = record.ownerPID ? state.app(*record.ownerPID) : nullptr;
        if ((owner && owner->bundleID == dockBundleID) || record.ignoresMouseEvents) {
            continue; // the Dock's own windows (the Dock answers for itself), or one clicks pass through
        }
        HitTarget target;
        target.kind = HitTarget::Kind::otherAppWindow;
        target.record = record;
        target.pid = record.ownerPID;
        return target;
    }
    // The lowest possible level forces whatever chrome the walk never reached, so with no windows
    // at all the menu bar and Dock are still tested.
    if (auto hit = chromeAbove(std::numeric_limits<std::int64_t>::min())) {
        return *hit;
    }
    HitTarget desktop;
    desktop.kind = HitTarget::Kind::desktop;
    // The last running Finder in the list owns the desktop; with none, the pid stays absent.
    for (const auto& app : state.apps) {
        if (app.bundleID == finderBundleID && !app.terminated) {
            desktop.pid = app.pid;
        }
    }
    return desktop;
}

} // namespace platform::screen
