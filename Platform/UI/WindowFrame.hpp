#pragma once

#include "Platform/UI/View.hpp"

#include <string>

namespace platform::ui {

// A window's frame as the Mac draws it: a title bar with the three traffic-light buttons and the
// centred title above the content, rounded corners and a hairline edge, light and dark.
struct WindowFrame {
    std::string title;
    // A transparent title bar with its title hidden over a full-size content view: the content
    // fills the whole window and the traffic lights sit on it.
    bool fullSizeContent = false;
    // A window that cannot be minimised or zoomed shows that button greyed out.
    bool miniaturizable = true;
    bool zoomable = true;
    static constexpr double titleBarHeight = 28;
};

// The content inside the frame (the chrome is hidden from accessibility).
View WindowChrome(const WindowFrame& frame, View content);

} // namespace platform::ui
