#include "Platform/Screen/StatusItemDrag.hpp"

#include "Platform/Host/StatusItemPlaces.hpp"
#include "Platform/Screen/MenuBar.hpp"
#include "Platform/Screen/WindowServer.hpp"

namespace platform::screen {

namespace {

// The menu bar of the display at `location`, with the host's list it was laid out from and the
// point in the bar's own points.
struct BarAt {
    MenuBarLayout layout;
    std::vector<host::StatusItemRecord> items;
    Point local;

    static std::optional<BarAt> of(WindowServer& server, Point location) {
        for (const auto& screen : server.screens()) {
            const Rect display = screen.displayFrame;
            if (display.contains(location)) {
                auto items = server.host().state().statusItems;
                return BarAt{layoutMenuBar(server, display.width(), server.menuBarClock()),
                             std::move(items),
                             {location.x - display.minX(), location.y - display.minY()}};
            }
        }
        return std::nullopt;
    }

    // The status items' slots, right to left.
    std::vector<const MenuBarSlot*> itemSlots() const {
        std::vector<const MenuBarSlot*> slots;
        for (const auto& slot : layout.slots) {
            if (slot.index && *slot.index < items.size()) {
                slots.push_back(&slot);
            }
        }
        return slots;
    }
};

// Where a dropped item goes: beside this item, on its left or its right.
struct Beside {
    host::StatusItemRecord neighbour;
    bool left = false;
};

// The system's own items (no app owns them) keep the right end of the bar, beside the clock.
bool isSystemItem(const host::StatusItemRecord& item) {
    return !item.ownerPID;
}

std::optional<Beside> dropPlace(const BarAt& bar) {
    const auto slots = bar.itemSlots();
    if (slots.empty()) {
        return std::nullopt;
    }
    // Over the system's items or the clock an item stops left of the system's items.
    const auto leftOfTheSystem = [&]() -> std::optional<Beside> {
        for (auto slot = slots.rbegin(); slot != slots.rend(); ++slot) {
            if (const auto& item = bar.items[*(*slot)->index]; isSystemItem(item)) {
                return Beside{item, true};
            }
        }
        return std::nullopt;
    };
    const double x = bar.local.x;
    for (const auto* slot : slots) {
        if (x >= slot->frame.minX() && x < slot->frame.maxX()) {
            const auto& item = bar.items[*slot->index];
            return isSystemItem(item) ? leftOfTheSystem() : Beside{item, x < slot->frame.midX()};
        }
    }
    if (x >= slots.front()->frame.maxX()) {
        if (const auto beside = leftOfTheSystem()) {
            return beside;
        }
        return Beside{bar.items[*slots.front()->index], false};
    }
    return Beside{bar.items[*slots.back()->index], true};
}

std::optional<std::size_t> indexOf(const host::HostState& state, const host::StatusItemRecord& item) {
    for (std::size_t i = 0; i < state.statusItems.size(); ++i) {
        if (host::isSameStatusItem(state.statusItems[i], item)) {
            return i;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<host::StatusItemRecord> statusItemAt(WindowServer& server, Point location) {
    const auto bar = BarAt::of(server, location);
    if (!bar || bar->local.y >= StatusBar::thickness) {
        return std::nullopt;
    }
    for (const auto* slot : bar->itemSlots()) {
        if (slot->frame.contains(bar->local)) {
            return bar->items[*slot->index];
        }
    }
    return std::nullopt;
}

void dragStatusItem(WindowServer& server, const host::StatusItemRecord& item, Point location) {
    if (isSystemItem(item)) {
        return; // the system's items stay at the right end
    }
    const auto bar = BarAt::of(server, location);
    const auto beside = bar ? dropPlace(*bar) : std::nullopt;
    if (!beside || host::isSameStatusItem(beside->neighbour, item)) {
        return;
    }
    // Where the item is and where it goes in `state`; absent when it stays.
    const auto move =
        [&](const host::HostState& state) -> std::optional<std::pair<std::size_t, std::size_t>> {
        const auto from = indexOf(state, item);
        const auto neighbour = indexOf(state, beside->neighbour);
        if (!from || !neighbour) {
            return std::nullopt; // gone meanwhile
        }
        // The list runs right to left: the place left of the neighbour is the one after it.
        const std::size_t gap = *neighbour + (beside->left ? 1 : 0);
        const std::size_t to = gap > *from ? gap - 1 : gap;
        return to == *from ? std::nullopt : std::optional(std::pair(*from, to));
    };
    // A pointer moving over the item's own place writes nothing.
    if (!move(server.host().state())) {
        return;
    }
    bool moved = false;
    server.host().change([&](host::HostState& state) {
        if (const auto fromTo = move(state)) {
            host::moveStatusItem(state, fromTo->first, fromTo->second);
            moved = true;
        }
    });
    if (moved) {
        server.setNeedsDisplay();
        server.statusBar().recordItems();
    }
}

} // namespace platform::screen
