#pragma once

#include "Platform/Runtime/RunLoop.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform::screen {

class WindowServer;

class PresenterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Shows the emulated Mac's primary display in one real X11 window (xcb and cairo-xcb), scaled to
// fit the real screen, like a device simulator. It redraws only when something on screen changed,
// never more than 60 times a second, and turns the pointer and keys inside it into the emulated
// Mac's events. Runs on the run loop it is given.
class Presenter {
public:
    using Lookup = std::function<std::optional<std::string>(std::string_view name)>;

    // Whether this process should show a presenter: a display is named ($DISPLAY) and
    // CORVELANE_HEADLESS is not 1. Without one the app runs whole, headless.
    static bool isWanted(const Lookup& environment);

    // Opens the window on the X display `displayName` (empty: $DISPLAY). Throws PresenterError
    // when there is no display to open.
    Presenter(WindowServer& server, runtime::RunLoop& loop, const std::string& displayName = {});
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    // The X window's id, its pixels per display point, and how many frames it has drawn.
    std::uint32_t windowID() const;
    double scale() const;
    std::uint64_t framesDrawn() const;
    // False once the X server has gone; the app goes on headless.
    bool isConnected() const;
    // The user asked the window manager to close the window.
    std::function<void()> onCloseRequest;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform::screen
