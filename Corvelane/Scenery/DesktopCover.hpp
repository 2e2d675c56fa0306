#pragma once

#include "Corvelane/RealSystem/MacContext.hpp"
#include "Corvelane/Scenery/ScenePanel.hpp"

namespace corvelane {

// Covers the desktop icons with the wallpaper: one panel per screen just above the icons.
class DesktopCover {
public:
    DesktopCover(MacContext& mac, platform::screen::WindowServer& server) : mac_(mac), server_(server) {}

    // Nothing while up; otherwise a panel on every screen.
    void show();
    void hide();

    ScenePanels panels;

private:
    MacContext& mac_;
    platform::screen::WindowServer& server_;
};

} // namespace corvelane
