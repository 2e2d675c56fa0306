#include "Platform/Screen/StatusBar.hpp"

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
    titleFont_ = font.value_or(ui::Font::system(13));
    item_.bar_.itemChanged();
}

namespace {

// The main screen's menu bar as it is laid out now; absent without a screen.
struct PlacedBar {
    MenuBarLayout layout;
    Rect display;

    static std::optional<PlacedBar> of(WindowServer& server) {
        const auto screen = server.mainScreen();
        if (!screen) {
            return std::nullopt;
        }
        return PlacedBar{layoutMenuBar(server, screen->displayFrame.width(), server.menuBarClock()),
                         screen->displayFrame};
    }

    // Where `item` shows, in the displays' space.
    std::optional<Rect> place(const StatusItem& item) const {
        for (const auto& slot : layout.slots) {
            if (slot.item.get() == &item) {
                return slot.visible.offsetBy(display.minX(), display.minY());
            }
        }
        return std::nullopt;
    }
};

} // namespace

std::optional<Rect> StatusBarButton::frameOnScreen() const {
    const auto bar = PlacedBar::of(item_.bar_.server());
    return bar ? bar->place(item_) : std::nullopt;
}

StatusItem::StatusItem(StatusBar& bar, std::int64_t id, double length)
    : bar_(bar), id_(id), length_(length) {}

void StatusItem::setLength(double length) {
    length_ = length;
    bar_.itemChanged();
}

void StatusItem::setVisible(bool visible) {
    isVisible_ = visible;
    bar_.itemChanged();
}

std::shared_ptr<StatusItem> StatusBar::statusItem(double length) {
    auto item = std::make_shared<StatusItem>(*this, nextID_++, length);
    items_.push_back(item);
    const auto& owner = server_.owner();
    server_.host().change([&](host::HostState& state) {
        state.statusItems.push_back({owner.pid, owner.name, std::nullopt, "", item->id(), true});
    });
    itemChanged();
    return item;
}

void StatusBar::removeStatusItem(const std::shared_ptr<StatusItem>& item) {
    if (!item || std::erase(items_, item) == 0) {
        return;
    }
    const auto pid = server_.owner().pid;
    server_.host().change([&](host::HostState& state) {
        std::erase_if(state.statusItems, [&](const host::StatusItemRecord& record) {
            return record.ownerPID == pid && record.id == item->id();
        });
    });
    itemChanged();
}

std::shared_ptr<StatusItem> StatusBar::item(std::int64_t id) const {
    const auto found =
        std::find_if(items_.begin(), items_.end(), [id](const auto& item) { return item->id() == id; });
    return found == items_.end() ? nullptr : *found;
}

void StatusBar::itemChanged() {
    server_.setNeedsDisplay();
    recordItems();
}

void StatusBar::recordItems() {
    const auto bar = PlacedBar::of(server_);
    const auto pid = server_.owner().pid;
    // What this app's record with that id should hold; absent for every other record.
    const auto recorded = [&](const host::StatusItemRecord& record) -> std::optional<host::StatusItemRecord> {
        const auto shown = record.ownerPID == pid ? item(record.id) : nullptr;
        if (!shown) {
            return std::nullopt;
        }
        auto wanted = record;
        wanted.title = shown->button().title();
        wanted.autosaveName =
            shown->autosaveName.empty() ? std::nullopt : std::optional<std::string>(shown->autosaveName);
        wanted.frame = bar ? bar->place(*shown) : std::nullopt;
        return wanted;
    };
    const auto& items = server_.host().state().statusItems;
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
