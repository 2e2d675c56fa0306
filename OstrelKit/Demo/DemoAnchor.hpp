#pragma once

#include "Platform/UI/View.hpp"

#include <string>

namespace platform::screen {
class Window;
}

namespace ostrel {

// Tags a view so that a demo script can aim the cursor at it by name. Its frame on screen goes to
// DemoAnchors::shared() each time the recorder films the window it is in (right after that
// window's layout), so a script always finds it where the last frame showed it.
platform::ui::View demoAnchor(const platform::ui::View& view, const std::string& name);

// Stores the screen frame (global points, y up) of every tagged view in the window, as its last
// layout placed it. A window without a view content has none.
void reportAnchors(platform::screen::Window& window, double primaryHeight);

} // namespace ostrel
