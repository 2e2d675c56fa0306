#pragma once

#include "Corvelane/RealSystem/MacContext.hpp"
#include "Corvelane/Scenery/OverlayTimer.hpp"
#include "Corvelane/Scenery/ScenePanel.hpp"
#include "CorvelaneCore/Stage/BackdropStyle.hpp"

#include <memory>

namespace corvelane {

// The full-screen backdrop kept just behind the front window of the app being shown, one panel
// per screen, re-settled every second while up.
class BackdropController : public std::enable_shared_from_this<BackdropController> {
public:
    BackdropController(MacContext& mac, platform::screen::WindowServer& server,
                       platform::runtime::Scheduler& scheduler)
        : timer(scheduler), mac_(mac), server_(server) {}

    // Nothing while up, whatever the style: a new style needs hide() first.
    void show(const BackdropStyle& style);
    void hide();
    // Just below the front window of the last other app that was active, else at the back.
    void orderBehindFront();

    ScenePanels panels;
    // Re-orders the panels while up.
    OverlayTimer timer;

private:
    MacContext& mac_;
    platform::screen::WindowServer& server_;
};

} // namespace corvelane
