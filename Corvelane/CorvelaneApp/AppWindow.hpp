#pragma once

#include "Platform/Screen/WindowServer.hpp"

#include <functional>
#include <memory>
#include <string>

namespace corvelane {

// One of the app's own titled windows (the settings window, the About panel): made on first show,
// centred on the main screen, kept when closed, and brought forward with the app on every show.
// Every show, and every change of the screens while it shows, gives it back its own size wherever
// its screen has room: a screen too small cuts it only while it lasts. Main thread only.
class AppWindow {
public:
    // `width` × `height` of content; a height of 0 takes the content's fitting height. The title
    // is read on every show and every change of content, so it can follow what the window shows.
    AppWindow(platform::screen::WindowServer& server, std::function<std::string()> title, double width,
              double height, std::function<platform::ui::View()> content,
              std::uint64_t styleMask = platform::screen::StyleMask::titled |
                                        platform::screen::StyleMask::closable);
    ~AppWindow();
    AppWindow(const AppWindow&) = delete;
    AppWindow& operator=(const AppWindow&) = delete;

    // Activates the app, then makes the window key and orders it to the front.
    void show();
    // Redraws it after the data its view reads changed.
    void contentChanged();
    bool isVisible() const { return window_ && window_->isVisible(); }
    const std::shared_ptr<platform::screen::Window>& window() const { return window_; }

private:
    void updateTitle();
    // Its content size, or its content's fitting height, keeping its top edge.
    void takeItsSize();

    platform::screen::WindowServer& server_;
    std::function<std::string()> title_;
    double width_;
    double height_;
    std::function<platform::ui::View()> content_;
    std::uint64_t styleMask_;
    std::shared_ptr<platform::screen::Window> window_;
    int screensObserver_ = 0;
};

} // namespace corvelane
