/*
 * Implements status items and their buttons and keeps them mirrored in the host's shared list of
 * status item records. Every setter on a button or item ends in StatusBar::itemChanged, which asks
 * the window server to redraw and then runs recordItems. recordItems lays out the main screen's
 * menu bar afresh and writes each record's title and frame back into host state, but only when
 * something differs. This app's records are matched to its items by owner pid and item id, and
 * every host edit goes through host().change.
 */
#include "Platform/Screen/StatusBar.hpp"

#include "Platform/Host/StatusItemPlaces.hpp"
#include "Platform/Screen/MenuBar.hpp"
#include "Platform/Screen/WindowServer.hpp"

#include <algorithm>

namespace platform::screen {

StatusImage StatusImage::symbol(std::string name, std::string description) {
    StatusImage image;
    image.symbolName = std::move(name);
    image.accessibilityDescription = std::move(description);
    return image;
}

StatusImage StatusImage::drawn(Size size, bool isTemplate, std::function<void(cairo_t* cr)> draw,
                               std::string description) {
    StatusImage image;
    image.size = size;
    image.isTemplate = isTemplate;
    image.draw = std::move(draw);
    image.accessibilityDescription = std::move(description);
    return image;
}

// An explicit label wins. Otherwise the title is used, and it is returned even when empty if there
// is no image. Only an untitled item with an image falls back to the image's description.
std::string StatusBarButton::accessibilityLabel() const {
    if (!accessibilityLabel_.empty()) {
        return accessibilityLabel_;
    }
    if (!title_.empty() || !image_) {
        return title_;
    }
    return image_->accessibilityDescription;
}

void StatusBarButton::setImage(std::optional<StatusImage> image) {
    image_ = std::move(image);
    item_.bar_.itemChanged();
}

void StatusBarButton::setTitle(std::string title, std::optional<ui::Font> font) {
    title_ = std::move(title);
    // A call without a font resets to the 13-point system font instead of keeping the previous
    // font.
    titleFont_ = font.value_or(ui::Font::system(13));
    item_.bar_.itemChanged();
}

namespace {

// The main screen's menu bar as it is laid out now, with the host's list it was laid out from;
// absent without a screen.
struct PlacedBar {
    MenuBarLayout layout;
    Rect display;
    std::vector<host::StatusItemRecord> items;

    static std::optional<PlacedBar> of(WindowServer& server) {
        const auto screen = server.mainScreen();
        if (!screen) {
            return std::nullopt;
        }
        // The host's list is copied at layout time, so the slots' indices refer to this copy.
        auto items = server.host().state().statusItems;
        return PlacedBar{layoutMenuBar(server, screen->displayFrame.width(), server.menuBarClock()),
                         screen->displayFrame, std::move(items)};
    }

    // Where `item` shows, in the displays' space.
    std::optional<Rect> place(const StatusItem& item) const {
        for (const auto& slot : layout.slots) {
            // Matched by the StatusItem object's address, not by its id.
            if (slot.item.get() == &item) {
                return onScreen(slot);
            }
        }
        return std::nullopt;
    }

    // Where the item of `record` shows, whoever's it is.
    std::optional<Rect> place(const host::StatusItemRecord& record) const {
        for (const auto& slot : layout.slots) {
            // A slot with no index, or one past the copied list's end, never matches.
            if (slot.index && *slot.index < items.size() &&
                host::isSameStatusItem(items[*slot.index], record)) {
                return onScreen(slot);
            }
        }
        return std::nullopt;
    }

    Rect onScreen(const MenuBarSlot& slot) const {
        return slot.frame.offsetBy(display.minX(), display.minY());
    }
};

// This app's record of `item` in the host's list.
bool isRecordOf(const host::StatusItemRecord& record, std::int32_t pid, const StatusItem& item) {
    return record.ownerPID == pid && record.id == item.id();
}

} // namespace

std::optional<Rect> StatusBarButton::frameOnScreen() const {
    // The bar is laid out afresh on each call; the result is absent without a main screen or when
    // no slot holds this item.
    const auto bar = PlacedBar::of(item_.bar_.server());
    return bar ? bar->place(item_) : std::nullopt;
}

StatusItem::StatusItem(StatusBar& bar, std::int64_t id, double length)
    : bar_(bar), id_(id), length_(length) {}

void StatusItem::setLength(double length) {
    length_ = length;
    bar_.itemChanged();
}

void StatusItem::setAutosaveName(std::string name) {
    autosaveName_ = std::move(name);
    const auto pid = bar_.server().owner().pid;
    bar_.server().host().change([&](host::HostState& state) {
        for (std::size_t i = 0; i < state.statusItems.size(); ++i) {
            // Only the first record of this app with this item's id is renamed.
            if (isRecordOf(state.statusItems[i], pid, *this)) {
                host::nameStatusItem(state, i, autosaveName_);
                return;
            }
        }
    });
    bar_.itemChanged();
}

void StatusItem::setVisible(bool visible) {
    isVisible_ = visible;
    bar_.itemChanged();
}

std::shared_ptr<StatusItem> StatusBar::statusItem(double length) {
    // Ids start at 1 and only grow within a bar, so a removed item's id is not handed out again.
    auto item = std::make_shared<StatusItem>(*this, nextID_++, length);
    items_.push_back(item);
    const auto& owner = server_.owner();
    server_.host().change([&](host::HostState& state) {
        host::addStatusItem(state, {owner.pid, owner.name, std::nullopt, "", item->id(), true});
    });
    itemChanged();
    return item;
}

void StatusBar::removeStatusItem(const std::shared_ptr<StatusItem>& item) {
    // A null item, or one no longer in this bar, changes nothing, so a second removal does
    // nothing.
    if (!item || std::erase(items_, item) == 0) {
        return;
    }
    const auto pid = server_.owner().pid;
    server_.host().change([&](host::HostState& state) {
        // Every host record of this app with the item's id is dropped.
        std::erase_if(state.statusItems,
                      [&](const host::StatusItemRecord& record) { return isRecordOf(record, pid, *item); });
    });
    itemChanged();
}

std::shared_ptr<StatusItem> StatusBar::item(std::int64_t id) const {
    const auto found =
        std::find_if(items_.begin(), items_.end(), [id](const auto& item) { return item->id() == id; });
    return found == items_.end() ? nullptr : *found;
}

void StatusBar::placeRightOf(const StatusItem& item, const StatusItem& other) {
    const auto pid = server_.owner().pid;
    // Where the item is and where it goes in `state`'s list, which runs right to left; absent when
    // it stays.
    const auto move =
        [&](const host::HostState& state) -> std::optional<std::pair<std::size_t, std::size_t>> {
        const auto& records = state.statusItems;
        const auto indexOf = [&](const StatusItem& each) {
            // indexOf yields records.size() when no record matches.
            return static_cast<std::size_t>(
                std::find_if(records.begin(), records.end(),
                             [&](const auto& record) { return isRecordOf(record, pid, each); }) -
                records.begin());
        };
        const std::size_t from = indexOf(item), to = indexOf(other);
        // In this right-to-left list a lower index lies further right. With the item at 2 and
        // `other` at 0 the result is (2, 0); with the item at 0 and `other` at 2 the item is
        // already right of it and stays. A missing `other` gives size, which is never below
        // `from`.
        return from < records.size() && to < from ? std::optional(std::pair(from, to)) : std::nullopt;
    };
    // Checking the current state first means an item that stays causes no host change and no
    // redraw. The move is then computed again on the state handed to change.
    if (!move(server_.host().state())) {
        return;
    }
    server_.host().change([&](host::HostState& state) {
        if (const auto fromTo = move(state)) {
            host::moveStatusItem(state, fromTo->first, fromTo->second);
        }
    });
    itemChanged();
}

void StatusBar::itemChanged() {
    server_.setNeedsDisplay();
    recordItems();
}

void StatusBar::recordItems() {
    const auto bar = PlacedBar::of(server_);
    const auto pid = server_.owner().pid;
    // What a record should hold; absent for another process's own item, which that process records.
    const auto recorded = [&](const host::StatusItemRecord& record) -> std::optional<host::StatusItemRecord> {
        auto wanted = record;
        // Another process's real item is left for that process to record; a foreign record that is
        // not real gets only its frame refreshed here.
        if (record.ownerPID != pid) {
            if (record.realProcess) {
                return std::nullopt;
            }
            wanted.frame = bar ? bar->place(record) : std::nullopt;
            return wanted;
        }
        const auto shown = item(record.id);
        // A record of this app whose item is no longer in the bar is left as it is.
        if (!shown) {
            return std::nullopt;
        }
        wanted.title = shown->button().title();
        wanted.frame = bar ? bar->place(*shown) : std::nullopt;
        return wanted;
    };
    const auto& items = server_.host().state().statusItems;
    // Comparing first and writing only when some record would differ keeps each call from changing
    // host state needlessly.
    if (std::none_of(items.begin(), items.end(), [&](const auto& record) {
            const auto wanted = recorded(record);
            return wanted && *wanted != record;
        })) {
        return;
    }
    server_.host().change([&](host::HostState& state) {
        for (auto& record : state.statusItems) {
            if (const auto wanted = recorded(record)) {
                record = *wanted;
            }
        }
    });
}

} // namespace platform::screen
