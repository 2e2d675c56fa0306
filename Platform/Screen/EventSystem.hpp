#pragma once

#include "Foundation/ObserverList.hpp"
#include "Platform/Host/HostState.hpp"
#include "Platform/Screen/EventHotKeys.hpp"
#include "Platform/Screen/EventTaps.hpp"
#include "Platform/Screen/Window.hpp"
#include "Platform/UI/KeyEvent.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace platform::screen {

class WindowServer;
class StatusItem;

// Where a key press ended up.
enum class KeyDelivery {
    swallowed,      // an event tap took it
    hotKey,         // one of this app's hot keys
    otherAppHotKey, // a hot key another app holds
    openMenu,       // a pop-up or menu open in one of this app's windows
    keyMonitor,     // a local key monitor of this app
    menuKey,        // a key equivalent of this app's menus, while it is active
    keyWindow,      // this app's key window
    otherApp,       // the front app (another app, or none of this app's windows is key)
};

// The emulated Mac's input: the pointer's place, and pointer and key events from the presenter or
// from outside (corvelane-host), passed first through the event taps, then to hot keys (keys) or
// to what lies under the pointer (clicks): this app's windows and status items, the other apps'
// windows (a click brings their app to the front), the Dock and the desktop. A window, this app's
// or another's, is dragged by its title bar, and one of this app's that moves by its background
// from wherever a press meets no control; any status item is ⌘-dragged along the menu bar.
// Main thread only.
class EventSystem {
public:
    explicit EventSystem(WindowServer& server);
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    EventTaps& taps() { return taps_; }
    EventHotKeys& hotKeys() { return hotKeys_; }

    // NSEvent.mouseLocation (AppKit's space), and the same point in the displays' space. A place
    // set from outside through the host wins over the last one seen here.
    Point mouseLocation();
    Point displayMouseLocation();

    // A press of the same button within this many seconds of the last one (NSEvent.doubleClickInterval)
    // and this many points of it counts one more click (a double-click, a triple-click); any other
    // press counts one.
    static constexpr double doubleClickInterval = 0.5;
    static constexpr double doubleClickDistance = 4;

    // Pointer events, in the displays' space. A move with a button held drags what it pressed; a
    // press reaches this app's windows with its click count.
    void mouseMoved(Point location);
    void mouseDown(Point location, MouseButton button, std::uint64_t modifierFlags = 0);
    void mouseUp(Point location, MouseButton button, std::uint64_t modifierFlags = 0);
    // The wheel or trackpad over a point: the window there scrolls (positive: towards the end).
    void scrollWheel(Point location, double dx, double dy);
    // Keeps the pointer's place in the host for other processes; moves alone do not write it.
    void savePointer();
    // Told whenever the pointer may have moved: at every move seen here and, while the host's
    // state file is watched, at every change of that file (its watcher calls hostChanged()). With
    // the host watched, a still pointer needs no polling at all. Returns a token for removal.
    int addPointerObserver(std::function<void()> observer);
    void removePointerObserver(int token);
    bool isHostWatched() const { return hostWatched_; }
    void setHostWatched(bool watched) { hostWatched_ = watched; }
    void hostChanged();

    KeyDelivery keyDown(const ui::KeyEvent& event);
    void keyUp(const ui::KeyEvent& event);
    void flagsChanged(std::uint64_t modifierFlags);
    // A media, brightness or volume key.
    void systemKey();

    // Watches every mouse-down before it is routed (a transient popover closes on a click outside
    // itself this way); returns a token for removal.
    int addMouseDownMonitor(std::function<void(Point location)> monitor);
    void removeMouseDownMonitor(int token);
    // Watches every key press before it is routed (a tooltip goes at a key this way).
    int addKeyDownMonitor(std::function<void()> monitor);
    void removeKeyDownMonitor(int token);

private:
    struct Content {
        std::shared_ptr<Window> window;
    };
    struct CloseButton {
        std::shared_ptr<Window> window;
    };
    // A window dragged by its title bar (or its background): this app's, or another app's by its
    // number.
    struct Drag {
        std::shared_ptr<Window> window;
        std::int64_t otherAppWindow = 0;
        Point start;
        Point origin;
    };
    struct Item {
        std::shared_ptr<StatusItem> item;
    };
    // A status item ⌘-dragged along the menu bar.
    struct ItemMove {
        host::StatusItemRecord item;
    };
    using Pressed = std::variant<std::monostate, Content, CloseButton, Drag, Item, ItemMove>;

    void moveTo(Point location);
    // The click count of a press now, by the screen's clock.
    int countClick(Point location, MouseButton button);
    // This app's window with a pop-up or menu open in it, if any.
    std::shared_ptr<Window> windowWithOpenPopup();
    void tellPointerObservers();
    // Another app's window dragged by its title bar to `origin` (the displays' space).
    void moveOtherAppWindow(std::int64_t number, Point origin);
    bool passesTaps(CGEventType type, std::uint64_t flags);
    void sendItemAction(const std::shared_ptr<StatusItem>& item, MouseButton button, bool up,
                        std::uint64_t flags);

    WindowServer& server_;
    EventTaps taps_;
    EventHotKeys hotKeys_;
    std::optional<Point> location_;
    std::optional<Point> hostSeen_;
    Pressed pressed_;
    struct Press {
        Point location;
        MouseButton button;
        double at;
        int clickCount;
    };
    std::optional<Press> lastPress_;
    std::weak_ptr<Window> hovered_;
    base::ObserverList<Point> mouseDownMonitors_;
    base::ObserverList<> keyDownMonitors_;
    base::ObserverList<> pointerObservers_;
    bool hostWatched_ = false;
};

} // namespace platform::screen
