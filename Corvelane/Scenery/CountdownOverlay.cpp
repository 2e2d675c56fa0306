/*
 * Builds the countdown panel on the first show. On every show it updates the model, re-centres the
 * 300-point panel on the main screen and orders it to the front.
 */
#include "Corvelane/Scenery/CountdownOverlay.hpp"

#include "Corvelane/Scenery/CountdownCard.hpp"

namespace corvelane {

using namespace platform::screen;

void CountdownOverlay::show(int seconds) {
    model->setValue(seconds);
    if (!panel) {
        panel = std::make_shared<ScenePanel>(server_, Rect(0, 0, 300, 300), WindowLevel::screenSaver);
        panel->setIgnoresMouseEvents(true);
        // Screen sharing and recording leave the countdown out.
        panel->setSharingType(SharingType::none);
        panel->setContentView([model = model] { return CountdownCard(*model); });
        // The model keeps only a weak reference to the panel; when the value changes, the closure
        // marks the panel for redraw.
        model->onChange = [weak = std::weak_ptr<ScenePanel>(panel)] {
            if (const auto shown = weak.lock()) {
                shown->setNeedsDisplay();
            }
        };
    }
    // Without a main screen the panel keeps its last origin, which is (0, 0) on the first show.
    if (const auto main = server_.mainScreen()) {
        panel->setFrameOrigin({main->frame.midX() - 150, main->frame.midY() - 150});
    }
    panel->orderFrontRegardless();
}

} // namespace corvelane
