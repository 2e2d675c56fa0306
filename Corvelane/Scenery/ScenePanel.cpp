/*
 * Gives every overlay panel the same window setup, and closes lists of them.
 */
#include "Corvelane/Scenery/ScenePanel.hpp"

namespace corvelane {

using namespace platform::screen;

ScenePanel::ScenePanel(WindowServer& server, Rect contentRect, std::int32_t level)
    : Window(server, contentRect, StyleMask::nonactivatingPanel) {
    setLevel(level);
    setOpaque(false);
    setBackgroundColor(platform::ui::Color::clear);
    setHasShadow(false);
    // The panel is not released on close, so its lifetime stays with the shared_ptr owners.
    setReleasedWhenClosed(false);
    setHidesOnDeactivate(false);
    setCollectionBehavior(overlayBehavior);
    setMovable(false);
}

void closeAll(ScenePanels& panels) {
    for (const auto& panel : panels) {
        panel->orderOut();
        panel->close();
    }
    // Clearing drops the list's references; an empty list is what the overlays' show and the hub's
    // isOn treat as off.
    panels.clear();
}

} // namespace corvelane
