/*
 * Moves an open menu's highlight and chooses entries from the keyboard. nextHighlight scans the
 * items one step at a time and skips anything that is not an enabled action. menuKeyDown sends the
 * arrow keys to nextHighlight and sends Return, Enter and Space to chooseMenuItem, which closes
 * the menu before running the action.
 */
#include "Platform/UI/MenuKeys.hpp"

#include "Platform/UI/ControlLook.hpp"

namespace platform::ui {

namespace {

bool choosable(const MenuItem& item) {
    return item.kind == MenuItem::Kind::action && item.enabled;
}

} // namespace

std::optional<std::size_t> nextHighlight(const std::vector<MenuItem>& items, std::optional<std::size_t> from,
                                         int direction) {
    const auto count = static_cast<long>(items.size());
    const long step = direction < 0 ? -1 : 1;
    // With no usable `from`, start one step outside the list: for 3 items going down, at is -1 and
    // index 0 is checked first; going up, at is 3 and index 2 is checked first.
    long at = from && *from < items.size() ? static_cast<long>(*from) : (step > 0 ? -1 : count);
    for (at += step; at >= 0 && at < count; at += step) {
        if (choosable(items[static_cast<std::size_t>(at)])) {
            return static_cast<std::size_t>(at);
        }
    }
    // Example: [action, divider] with `from` 0 going down checks index 1, finds nothing and keeps
    // 0. An out-of-range `from` gives none.
    return from && *from < items.size() ? from : std::nullopt;
}

void chooseMenuItem(const MenuItem& item, const std::function<void()>& close) {
    auto action = item.action; // closing may drop the menu that holds the item
    close();
    if (action) {
        action();
    }
}

bool menuKeyDown(const std::vector<MenuItem>& items, const MenuHighlight& highlight,
                 const std::function<void()>& close, const KeyEvent& event) {
    // Shift is not in the mask, so shifted arrows still move the highlight.
    if (event.modifierFlags & (ModifierFlags::command | ModifierFlags::control | ModifierFlags::option)) {
        return false;
    }
    switch (event.keyCode) {
    case KeyCode::downArrow:
    case KeyCode::upArrow:
        highlight.set(nextHighlight(items, highlight.get(), event.keyCode == KeyCode::downArrow ? 1 : -1));
        return true;
    case KeyCode::returnKey:
    case KeyCode::keypadEnter:
    case KeyCode::space: {
        const auto at = highlight.get();
        // The highlight may point past a list that has since shrunk, hence the bounds check.
        if (at && *at < items.size() && choosable(items[*at])) {
            chooseMenuItem(items[*at], close);
        } else if (event.keyCode != KeyCode::space) {
            close();
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace platform::ui
