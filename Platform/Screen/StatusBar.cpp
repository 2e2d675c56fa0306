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

void StatusBarButton::setImage(std::optional<StatusImage> image) {
    image_ = std::move(image);
    item_.bar_.server().setNeedsDisplay();
}

void StatusBarButton::setTitle(std::string title, std::optional<ui::Font> font) {
    title_ = std::move(title);
    titleFont_ = font.value_or(ui::Font::system(13));
    item_.bar_.server().setNeedsDisplay();
}

std::optional<Rect> StatusBarButton::frameOnScreen() const {
    auto& server = item_.bar_.server();
    const auto screen = server.mainScreen();
    if (!screen) {
        return std::nullopt;
    }
    const auto layout = layoutMenuBar(server, screen->displayFrame.width(), server.menuBarClock());
    for (const auto& slot : layout.slots) {
        if (slot.item.get() == &item_) {
            return slot.visible.offsetBy(screen->displayFrame.minX(), screen->displayFrame.minY());
        }
    }
    return std::nullopt;
}

StatusItem::StatusItem(StatusBar& bar, std::int64_t id, double length)
    : bar_(bar), id_(id), length_(length) {}

void StatusItem::setLength(double length) {
    length_ = length;
    bar_.server().setNeedsDisplay();
}

void StatusItem::setVisible(bool visible) {
    isVisible_ = visible;
    bar_.server().setNeedsDisplay();
}

std::shared_ptr<StatusItem> StatusBar::statusItem(double length) {
    auto item = std::make_shared<StatusItem>(*this, nextID_++, length);
    items_.push_back(item);
    const auto& owner = server_.owner();
    server_.host().change([&](host::HostState& state) {
        state.statusItems.push_back({owner.pid, owner.name, std::nullopt, "", item->id(), true});
    });
    server_.setNeedsDisplay();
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
    server_.setNeedsDisplay();
}

std::shared_ptr<StatusItem> StatusBar::item(std::int64_t id) const {
    const auto found =
        std::find_if(items_.begin(), items_.end(), [id](const auto& item) { return item->id() == id; });
    return found == items_.end() ? nullptr : *found;
}

} // namespace platform::screen
