/*
 * Routes simulated mouse and key input for this process. Each event first passes the host's event
 * taps, which may swallow or change it, then goes to whatever it hits. A mouse-down records in
 * pressed_ what it pressed (window content, close button, window drag, status item or its ⌘-drag),
 * and later moves and the mouse-up go to that same target. Keys go to hot keys, an open menu,
 * local monitors, menu key equivalents and the key window, in that order.
 */
#include "Platform/Screen/EventSystem.hpp"

#include "Platform/Host/WindowOrder.hpp"
#include "Platform/Screen/HitTest.hpp"
#include "Platform/Screen/StatusItemDrag.hpp"
#include "Platform/Screen/WindowFrames.hpp"
#include "Platform/Screen/WindowServer.hpp"
#include "Platform/UI/KeyMonitor.hpp"

#include <cmath>

namespace platform::screen {

namespace {

CGEventType downType(MouseButton button) {
    return button == MouseButton::left ? CGEventType::leftMouseDown : CGEventType::rightMouseDown;
}

CGEventType upType(MouseButton button) {
    return button == MouseButton::left ? CGEventType::leftMouseUp : CGEventType::rightMouseUp;
}

CGEvent keyEvent(CGEventType type, const ui::KeyEvent& key, Point location) {
    CGEvent event;
    event.type = type;
    event.location = location;
    event.keyCode = key.keyCode;
    event.characters = key.characters;
    event.flags = key.modifierFlags;
    return event;
}

// The sendActionOn bit for this button and phase.
std::uint64_t maskFor(MouseButton button, bool up) {
    if (button == MouseButton::left) {
        return up ? EventMask::leftMouseUp : EventMask::leftMouseDown;
    }
    return up ? EventMask::rightMouseUp : EventMask::rightMouseDown;
}

} // namespace

EventSystem::EventSystem(WindowServer& server)
    : server_(server), taps_(server.host()),
      hotKeys_(server.host(), server.owner().pid, server.owner().name) {}

// The host's location is adopted only when it differs from the last one seen, so a local move is
// not overwritten by a stale host value.
Point EventSystem::displayMouseLocation() {
    const auto outside = server_.host().state().mouseLocation;
    if (outside && outside != hostSeen_) {
        hostSeen_ = outside;
        location_ = outside;
    }
    // Before any location is known, the pointer starts at the first screen's centre, or at the
    // origin when there are no screens.
    if (!location_) {
        const auto main = server_.screens();
        location_ = main.empty() ? Point{} : main.front().displayFrame.center();
    }
    return *location_;
}

Point EventSystem::mouseLocation() {
    // The display-space location, flipped against the primary display's height.
    return flipped(displayMouseLocation(), server_.primaryHeight());
}

void EventSystem::savePointer() {
    const Point here = displayMouseLocation();
    // Skips the host write when the host already holds this location.
    if (hostSeen_ == here) {
        return;
    }
    hostSeen_ = here;
    server_.host().change([&](host::HostState& state) { state.mouseLocation = here; });
}

int EventSystem::addPointerObserver(std::function<void()> observer) {
    return pointerObservers_.add(std::move(observer));
}

void EventSystem::removePointerObserver(int token) {
    pointerObservers_.remove(token);
}

// A host change may have moved the pointer, so pointer observers are told.
void EventSystem::hostChanged() {
    tellPointerObservers();
}

void EventSystem::tellPointerObservers() {
    pointerObservers_.tell();
}

bool EventSystem::passesTaps(CGEventType type, std::uint64_t flags) {
    CGEvent event;
    event.type = type;
    event.location = displayMouseLocation();
    event.flags = flags;
    // Only whether a tap let the event through matters here; any change a tap makes is discarded.
    return taps_.filter(event).has_value();
}

void EventSystem::moveTo(Point location) {
    displayMouseLocation(); // takes a place set from outside first, so this move wins over it
    location_ = location;
    tellPointerObservers();
}

int EventSystem::countClick(Point location, MouseButton button) {
    const double now = server_.now();
    // Each press that matches the button and falls within the time and distance limits of the
    // previous one adds 1. For example, a third quick press on the same spot gives 3. Any mismatch
    // starts again at 1.
    const bool again = lastPress_ && lastPress_->button == button &&
                       now - lastPress_->at <= doubleClickInterval &&
                       std::hypot(location.x - lastPress_->location.x, location.y - lastPress_->location.y) <=
                           doubleClickDistance;
    lastPress_ = Press{location, button, now, again ? lastPress_->clickCount + 1 : 1};
    return lastPress_->clickCount;
}

void EventSystem::mouseMoved(Point location) {
    moveTo(location);
    // Any held press counts as a drag, so even a right-button drag is offered to taps as
    // leftMouseDragged.
    const bool dragging = !std::holds_alternative<std::monostate>(pressed_);
    if (!passesTaps(dragging ? CGEventType::leftMouseDragged : CGEventType::mouseMoved, 0)) {
        return;
    }
    if (const auto* drag = std::get_if<Drag>(&pressed_)) {
        // New origin = origin at press + pointer displacement. For example, start (100, 50),
        // origin (80, 40) and pointer (110, 45) give (90, 35).
        const Point origin{drag->origin.x + location.x - drag->start.x,
                           drag->origin.y + location.y - drag->start.y};
        if (drag->window) {
            const Rect frame = drag->window->displayFrame();
            // The new origin is in display space, and flipped converts the rectangle for setFrame.
            drag->window->setFrame(flipped(Rect(origin, frame.size), server_.primaryHeight()));
        } else {
            moveOtherAppWindow(drag->otherAppWindow, origin);
        }
        return;
    }
    if (const auto* move = std::get_if<ItemMove>(&pressed_)) {
        dragStatusItem(server_, move->item, location);
        return;
    }
    if (const auto* content = std::get_if<Content>(&pressed_)) {
        const Rect frame = content->window->displayFrame();
        content->window->mouseMoved({location.x - frame.minX(), location.y - frame.minY()});
        return;
    }
    // A window with an open pop-up follows the pointer wherever it goes: its menus reach past it.
    HitTarget target;
    // Only the window with an open pop-up gets the move in that case, in its own local
    // coordinates.
    if (const auto window = windowWithOpenPopup()) {
        const Rect frame = window->displayFrame();
        target.window = window;
        target.local = {location.x - frame.minX(), location.y - frame.minY()};
    } else {
        target = hitTest(server_, location);
    }
    // hovered_ is weak, so a closed window is not kept alive. A window the pointer leaves gets
    // mouseExited before the new one gets the move.
    const auto previous = hovered_.lock();
    if (previous && previous != target.window) {
        previous->mouseExited();
    }
    hovered_ = target.window;
    if (target.window) {
        target.window->mouseMoved(target.local);
    }
}

std::shared_ptr<Window> EventSystem::windowWithOpenPopup() {
    for (const auto& window : server_.orderedWindows()) {
        if (auto* host = window->contentHost(); host && host->hasOpenPopup()) {
            return window;
        }
    }
    return nullptr;
}

void EventSystem::mouseDown(Point location, MouseButton button, std::uint64_t flags) {
    moveTo(location);
    if (!passesTaps(downType(button), flags)) {
        return;
    }
    // Counted only after taps let the press through, so swallowed presses never start a double
    // click.
    const int clickCount = countClick(location, button);
    // Mouse-down monitors hear every press that passes the taps, before it is dispatched.
    mouseDownMonitors_.tell(location);
    // A window with an open pop-up takes the click wherever it lands (a click outside closes it).
    if (const auto window = windowWithOpenPopup()) {
        const Rect frame = window->displayFrame();
        window->mouseDown(
            {{location.x - frame.minX(), location.y - frame.minY()}, button, flags, clickCount});
        pressed_ = Content{window};
        return;
    }
    // Hit only when no pop-up is open anywhere in this process.
    HitTarget target = hitTest(server_, location);
    // A ⌘-left press anywhere in the menu bar ends here, even when it finds no item to pick up.
    const bool inMenuBar =
        target.kind == HitTarget::Kind::statusItem || target.kind == HitTarget::Kind::menuBar;
    if (inMenuBar && button == MouseButton::left && (flags & ui::ModifierFlags::command) != 0) {
        // ⌘ picks up whichever status item lies there, and sends it no action.
        if (auto item = statusItemAt(server_, location)) {
            // The item's action is not sent; the move is handled on move and on release.
            pressed_ = ItemMove{std::move(*item)};
        }
        return;
    }
    switch (target.kind) {
    case HitTarget::Kind::window: {
        auto& window = *target.window;
        // A non-activating panel takes the click without activating the app.
        if ((window.styleMask() & StyleMask::nonactivatingPanel) == 0 && !server_.isActive()) {
            server_.activate();
        }
        // A window that can be key comes forward when clicked; one that cannot stays where it is.
        if (window.canBecomeKeyWindow()) {
            // The window is ordered front before becoming key.
            window.orderFrontRegardless();
            window.makeKeyWindow();
        }
        // The title bar drags the window; so does its background when it moves by it.
        const bool inTitleBar = window.isTitled() && target.local.y < window.contentLayoutRect().minY();
        const bool onBackground =
            window.isMovableByWindowBackground() && !window.takesMouseDown(target.local);
        // The close button wins over dragging, and only the left button counts for it or for a
        // drag; inTitleBar is a local y above the content layout rect's minY. Any other press goes
        // to the content, which then receives the moves and the release.
        if (window.closeButtonRect().contains(target.local) && button == MouseButton::left) {
            pressed_ = CloseButton{target.window};
        } else if (window.isMovable() && (inTitleBar || onBackground) && button == MouseButton::left) {
            // A drag of this process's window keeps the Window; the other-app number 0 is unused.
            pressed_ = Drag{target.window, 0, location, window.displayFrame().origin};
        } else {
            window.mouseDown({target.local, button, flags, clickCount});
            pressed_ = Content{target.window};
        }
        return;
    }
    case HitTarget::Kind::otherAppWindow: {
        // The other app comes to the front with only the clicked window: its others stay put.
        const auto record = *target.record;
        // Only the clicked record moves to the front of the host's order; activate is then told to
        // move none.
        server_.host().change([&](host::HostState& state) {
            host::placeWindow(state.windows, record, host::WindowPlacement::front);
        });
        server_.host().activate(*target.pid, host::BringForward::noWindows);
        server_.setNeedsDisplay();
        // Only a left press within the title bar's height from the record's top starts a drag,
        // recorded by window number.
        if (button == MouseButton::left &&
            location.y - record.bounds->minY() < WindowFrames::titleBarHeight) {
            pressed_ = Drag{nullptr, record.number, location, record.bounds->origin};
        }
        return;
    }
    case HitTarget::Kind::statusItem:
        pressed_ = Item{target.item};
        sendItemAction(target.item, button, false, flags);
        return;
    case HitTarget::Kind::menuTitle: {
        const auto entries = server_.mainMenu().entries;
        // A menu title with no open callback, or a stale index, does nothing.
        if (target.menuIndex < entries.size() && entries[target.menuIndex].open) {
            entries[target.menuIndex].open(target.frame);
        }
        return;
    }
    case HitTarget::Kind::dockTile:
    case HitTarget::Kind::desktop:
        // A Dock icon brings its app's windows forward; the desktop makes Finder active and leaves
        // its windows where they are.
        if (target.pid) {
            // Only a target with a pid activates anything.
            server_.host().activate(*target.pid, target.kind == HitTarget::Kind::dockTile
                                                     ? host::BringForward::allWindows
                                                     : host::BringForward::noWindows);
            server_.setNeedsDisplay();
        }
        return;
    case HitTarget::Kind::menuBar:
    case HitTarget::Kind::nothing:
        return;
    }
}

void EventSystem::mouseUp(Point location, MouseButton button, std::uint64_t flags) {
    moveTo(location);
    // pressed_ is cleared before the taps, so a swallowed release still ends the press.
    const Pressed pressed = std::exchange(pressed_, std::monostate{});
    if (!passesTaps(upType(button), flags)) {
        return;
    }
    if (const auto* content = std::get_if<Content>(&pressed)) {
        const Rect frame = content->window->displayFrame();
        content->window->mouseUp({{location.x - frame.minX(), location.y - frame.minY()}, button, flags});
    } else if (const auto* close = std::get_if<CloseButton>(&pressed)) {
        const Rect frame = close->window->displayFrame();
        // The window closes only when the release lands on the close button too.
        if (close->window->closeButtonRect().contains(
                {location.x - frame.minX(), location.y - frame.minY()})) {
            close->window->performClose();
        }
    } else if (const auto* move = std::get_if<ItemMove>(&pressed)) {
        dragStatusItem(server_, move->item, location);
    } else if (const auto* item = std::get_if<Item>(&pressed)) {
        // The action goes only when the button is released over the item.
        const HitTarget target = hitTest(server_, location);
        // Compares item pointers, so the release must land on the same item that was pressed.
        if (target.item == item->item) {
            sendItemAction(item->item, button, true, flags);
        }
    }
}

// Another app's window is moved in the host's records, and the compositor redraws it from there.
void EventSystem::moveOtherAppWindow(std::int64_t number, Point origin) {
    server_.host().change([&](host::HostState& state) {
        for (auto& window : state.windows) {
            if (window.number == number && window.bounds) {
                window.bounds = Rect(origin, window.bounds->size);
            }
        }
    });
    server_.setNeedsDisplay();
}

void EventSystem::scrollWheel(Point location, double dx, double dy) {
    moveTo(location);
    if (!passesTaps(CGEventType::scrollWheel, 0)) {
        return;
    }
    const HitTarget target = hitTest(server_, location);
    if (target.window) {
        target.window->scrollWheel(target.local, dx, dy);
    }
}

void EventSystem::sendItemAction(const std::shared_ptr<StatusItem>& item, MouseButton button, bool up,
                                 std::uint64_t flags) {
    const auto& statusButton = item->button();
    // The action goes only when the item's sendActionOn includes this button and phase.
    if (statusButton.action && (statusButton.sendActionOn & maskFor(button, up)) != 0) {
        statusButton.action(StatusItemEvent{button, up, flags});
    }
}

KeyDelivery EventSystem::keyDown(const ui::KeyEvent& event) {
    // A tap that drops the event swallows it before monitors or hot keys see it.
    const auto passed = taps_.filter(keyEvent(CGEventType::keyDown, event, displayMouseLocation()));
    if (!passed) {
        return KeyDelivery::swallowed;
    }
    keyDownMonitors_.tell();
    // A tap may have changed the key.
    const ui::KeyEvent key = passed->keyCode == event.keyCode && passed->flags == event.modifierFlags
                                 ? event
                                 : ui::KeyEvent::key(passed->keyCode, passed->flags);
    // toThisApp is decided from the key window even when the app itself is inactive.
    const auto window = server_.keyWindow();
    // This app gets keys while it is active, or through a key panel that does not activate it.
    const bool toThisApp = server_.isActive() || (window && server_.takesKeys(*window));
    // Hot keys are checked before the toThisApp test, so they work while another app is active.
    switch (hotKeys_.press(key.keyCode, key.modifierFlags, toThisApp)) {
    case EventHotKeys::Press::ours:
        return KeyDelivery::hotKey;
    case EventHotKeys::Press::otherApp:
        return KeyDelivery::otherAppHotKey;
    case EventHotKeys::Press::none:
        break;
    }
    // Without focus here, the key belongs to whichever app has it.
    if (!toThisApp) {
        return KeyDelivery::otherApp;
    }
    // A menu open in one of the app's windows tracks the keyboard itself, as a Mac's does: its
    // keys reach neither the app's local monitors (a shortcut being recorded) nor its menus.
    if (const auto menuWindow = windowWithOpenPopup()) {
        menuWindow->keyDown(key);
        return KeyDelivery::openMenu;
    }
    // The app's local monitors (a shortcut being recorded, a menu of the menu bar) come before its
    // menus' key equivalents, which come before the key window.
    if (ui::offerToKeyMonitors(key)) {
        server_.setNeedsDisplay();
        return KeyDelivery::keyMonitor;
    }
    // Menu key equivalents work only while the app is active, not through a non-activating key
    // panel.
    if (server_.isActive() && server_.mainMenu().performKeyEquivalent &&
        server_.mainMenu().performKeyEquivalent(key)) {
        return KeyDelivery::menuKey;
    }
    if (window) {
        window->keyDown(key);
        return KeyDelivery::keyWindow;
    }
    // An active app with no key window delivers the key nowhere.
    return KeyDelivery::otherApp;
}

void EventSystem::keyUp(const ui::KeyEvent& event) {
    // Taps see the release, but their verdict does not matter.
    taps_.filter(keyEvent(CGEventType::keyUp, event, displayMouseLocation()));
}

void EventSystem::flagsChanged(std::uint64_t flags) {
    passesTaps(CGEventType::flagsChanged, flags);
}

void EventSystem::systemKey() {
    passesTaps(CGEventType::systemDefined, 0);
}

int EventSystem::addMouseDownMonitor(std::function<void(Point)> monitor) {
    return mouseDownMonitors_.add(std::move(monitor));
}

void EventSystem::removeMouseDownMonitor(int token) {
    mouseDownMonitors_.remove(token);
}

int EventSystem::addKeyDownMonitor(std::function<void()> monitor) {
    return keyDownMonitors_.add(std::move(monitor));
}

void EventSystem::removeKeyDownMonitor(int token) {
    keyDownMonitors_.remove(token);
}

} // namespace platform::screen
