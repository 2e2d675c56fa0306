#pragma once

#include "Corvelane/Scenery/OverlayTimer.hpp"
#include "Corvelane/Scenery/ScenePanel.hpp"
#include "Corvelane/Scenery/SpotlightView.hpp"
#include "Platform/Screen/EventSystem.hpp"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace corvelane {

// Dims every screen except a soft circle around the pointer, following it 60 times a second and
// redrawing only when it moved.
class SpotlightController : public std::enable_shared_from_this<SpotlightController> {
public:
    SpotlightController(platform::screen::WindowServer& server, platform::screen::EventSystem& events,
                        platform::runtime::Scheduler& scheduler)
        : timer(scheduler), server_(server), events_(events) {}

    // Nothing while up, whatever the radius and dim.
    void show(double radius, double dim);
    void hide();
    // Pushes the pointer to the views when it moved since the last step.
    void pointerStep();

    std::vector<std::pair<std::shared_ptr<ScenePanel>, std::shared_ptr<SpotlightView>>> panels;
    // Follows the pointer while up; while the host is watched, only until it stands still (every
    // move starts it again).
    OverlayTimer timer;
    // The pointer last pushed to the views; (-1, -1) before the first push.
    Point last{-1, -1};

private:
    void follow();

    platform::screen::WindowServer& server_;
    platform::screen::EventSystem& events_;
    // Told of the pointer's moves while up and the host is watched.
    std::optional<int> pointerObserver_;
};

} // namespace corvelane
