#pragma once

#include "Foundation/ObserverList.hpp"
#include "Platform/Host/WindowOrder.hpp"
#include "Platform/Screen/EventSystem.hpp"
#include "Platform/Screen/MenuBar.hpp"
#include "Platform/Screen/Screen.hpp"
#include "Platform/Screen/StatusBar.hpp"
#include "Platform/Screen/Window.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::screen {

// This process's side of the emulated Mac's window server. One ordered list holds every window
// on screen, front to back, higher levels in front: the host's window list, where this process's
// windows stand beside the foreign apps' as this app's windows (so the window list and
// frontWindowNumber see them as a Mac would). This object keeps the windows themselves, the key
// window and the screens, and tells observers whenever what is on screen may have changed.
// Main thread only.
class WindowServer {
public:
    // The app that owns this process's windows.
    struct Owner {
        std::int32_t pid = 0;
        std::string name;
    };

    WindowServer(std::shared_ptr<host::Host> host, Owner owner);
    WindowServer(const WindowServer&) = delete;
    WindowServer& operator=(const WindowServer&) = delete;

    host::Host& host() { return *host_; }
    const Owner& owner() const { return owner_; }

    // NSScreen.screens, and NSScreen.main: the screen holding most of the key window, else the
    // nearest to it (the first without a key window); absent with no screen.
    std::vector<Screen> screens();
    std::optional<Screen> mainScreen();
    // Where a menu opened from `frame` (the displays' space) may go: the screen holding most of
    // the frame, else the nearest, below its menu bar. Absent with no screen.
    std::optional<Rect> menuArea(const Rect& frame);
    // NSScreen.visibleFrame of that same screen, in the displays' space: below its menu bar and,
    // on the primary display while the Dock shows, above the Dock. This app's titled windows are
    // kept in it. Absent with no screen.
    std::optional<Rect> visibleFrame(const Rect& frame);
    // The height that flips between the displays' space and AppKit's (the primary display's).
    double primaryHeight();

    // This process's window with that number, while it is on screen.
    std::shared_ptr<Window> window(std::int64_t number) const;
    // This process's windows on screen, front to back.
    std::vector<std::shared_ptr<Window>> orderedWindows();
    // The window the keys go to while this app is active. When it leaves the screen the keys pass
    // to the main window, else to the frontmost window that can take them, as AppKit hands them on.
    std::shared_ptr<Window> keyWindow() const { return keyWindow_.lock(); }
    // Whether keys typed now reach `window`: it is the key window, and this app is active or the
    // window is a panel that takes keys without activating it. It is drawn as key only then.
    bool takesKeys(const Window& window);
    // Whether this app is the active (front) app.
    bool isActive();
    // NSApp.activate(ignoringOtherApps:): makes this app the front app.
    void activate();

    // NSStatusBar.system.
    StatusBar& statusBar() { return statusBar_; }
    // The input: pointer, clicks, keys, event taps and hot keys.
    EventSystem& events() { return events_; }
    // The menus the menu bar shows while this app is active.
    const MainMenu& mainMenu() const { return mainMenu_; }
    void setMainMenu(MainMenu menu);
    // The menu bar clock's text: the local time as "Mon 9:41 AM", or what a test sets.
    std::string menuBarClock() const;
    void setMenuBarClock(std::function<std::string()> clock) { menuBarClock_ = std::move(clock); }

    // The screen's clock, in seconds (steady): the time live windows' animations and scroller
    // fades follow. Tests may set their own.
    double now() const { return clock_(); }
    void setClock(std::function<double()> clock) { clock_ = std::move(clock); }

    // Called when something on screen may have changed; returns a token for removal.
    int addDamageObserver(std::function<void()> observer);
    void removeDamageObserver(int token);
    // Called once the screens have changed (a mode, a screen added or removed, another scale),
    // after this app's titled windows were moved onto them; returns a token for removal.
    int addScreensObserver(std::function<void()> observer);
    void removeScreensObserver(int token);
    // Something on screen changed (a window's content, or the host's state from outside). When
    // the screens changed with it, this app's titled windows on screen are first moved onto them
    // and the screens' observers told, before the damage's.
    void setNeedsDisplay();
    // Counts the changes, so a presenter can tell whether it has drawn the latest one.
    std::uint64_t damageCount() const { return damageCount_; }

private:
    friend class Window;

    std::int64_t allocateWindowNumber();
    void place(Window& window, host::WindowPlacement where, std::optional<std::int64_t> relativeTo = {});
    void remove(Window& window);
    void updateRecord(Window& window);
    void makeKey(Window& window);
    // Where the keys go when the key window leaves the screen.
    std::shared_ptr<Window> successorOfKeyWindow();
    // The number of the front app's frontmost window at `level`, when another app is in front.
    std::optional<std::int64_t> frontAppWindowAtLevel(std::int32_t level);
    host::WindowRecord recordOf(const Window& window) const;
    // Where a titled window with `frame` (the displays' space) is kept, as AppKit constrains one
    // on opening, on growing and when the screens change: on its screen's visible frame, whole
    // where it fits, by the window server's one rule for windows it moves (host::keptOnDisplays).
    // Other windows (borderless panels, which may cover whole screens) go where they are put.
    Rect constrained(const Window& window, const Rect& frame);
    // Applies `edit` to the host's window list unless it leaves the list as it is.
    void editWindowList(const std::function<void(std::vector<host::WindowRecord>&)>& edit);

    std::shared_ptr<host::Host> host_;
    Owner owner_;
    // The server keeps the windows on screen alive, as AppKit's window list does.
    std::map<std::int64_t, std::shared_ptr<Window>> onScreen_;
    std::weak_ptr<Window> keyWindow_;
    // The last key window that can be main: a popover or panel that cannot gives the keys back to it.
    std::weak_ptr<Window> mainWindow_;
    StatusBar statusBar_{*this};
    EventSystem events_{*this};
    MainMenu mainMenu_;
    std::function<std::string()> menuBarClock_;
    std::function<double()> clock_ = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    // The displays' bounds as this app's windows were last kept to them.
    std::vector<Screen> screens_;
    base::ObserverList<> screensObservers_;
    base::ObserverList<> damageObservers_;
    std::uint64_t damageCount_ = 0;
};

} // namespace platform::screen
