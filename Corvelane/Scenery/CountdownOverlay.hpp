#pragma once

#include "Corvelane/Scenery/CountdownModel.hpp"
#include "Corvelane/Scenery/ScenePanel.hpp"

#include <memory>

namespace corvelane {

// The standby countdown: one 300 × 300 panel centred on the main screen, built on the first show
// and reused for the life of the app. Nothing here hides it: the store orders the panel out.
class CountdownOverlay {
public:
    explicit CountdownOverlay(platform::screen::WindowServer& server) : server_(server) {}

    // Shows (or updates) the countdown with `seconds` left.
    void show(int seconds);

    std::shared_ptr<ScenePanel> panel;
    const std::shared_ptr<CountdownModel> model = std::make_shared<CountdownModel>();

private:
    platform::screen::WindowServer& server_;
};

} // namespace corvelane
