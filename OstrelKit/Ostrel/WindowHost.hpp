#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace ostrel {

// One window the UI layer made for the kit.
class HostedWindow {
public:
    virtual ~HostedWindow() = default;
    virtual bool isVisible() const = 0;
    // Activates the app (even when another app is active), makes the window key and fronts it.
    virtual void bringToFront() = 0;
    virtual void close() = 0;
};

struct WindowRequest {
    std::string title;
    double width = 0; // the height follows the content
};

// Builds the kit's windows: titled and closable with a full-size content view and a
// transparent, hidden title bar; not resizable; movable by its background; floating (level 3);
// centred; kept when closed. `content` is what the caller's content function built.
class WindowFactory {
public:
    virtual ~WindowFactory() = default;
    virtual std::shared_ptr<HostedWindow> makeWindow(const WindowRequest& window, std::any content) = 0;
};

struct WindowSize {
    double width = 0;
    double height = 0;
};

// The registry of the kit's floating windows by id. Entries are never removed: a closed window
// stays registered until a later show replaces it. Main thread only.
class WindowHost {
public:
    using Content = std::function<std::any()>;

    // Fronts a visible window with this id; otherwise builds a new one (only the width of
    // `size` is used) and registers it. Without a window factory (no UI) nothing is shown.
    static void show(const std::string& id, const std::string& title, WindowSize size,
                     const Content& content);
    static void close(const std::string& id);

    static const std::map<std::string, std::shared_ptr<HostedWindow>>& windows();
    static void setFactory(std::shared_ptr<WindowFactory> factory);
    static void resetForTesting();
};

} // namespace ostrel
