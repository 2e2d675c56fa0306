/*
 * Puts one panel per screen just above the desktop icons. Each panel draws that screen's wallpaper
 * through an ImageFillView, with the backdrop fallback colour behind it; hide closes them all.
 */
#include "Corvelane/Scenery/DesktopCover.hpp"

#include "Corvelane/Scenery/BackdropPalette.hpp"
#include "Corvelane/Scenery/ImageFillView.hpp"
#include "Corvelane/Scenery/Wallpaper.hpp"
#include "Platform/Screen/WindowLevel.hpp"

namespace corvelane {

using namespace platform::screen;

void DesktopCover::show() {
    if (!panels.empty()) {
        return;
    }
    // One level above the desktop-icon level, so the panels cover the icons.
    const std::int32_t level = windowLevelForKey(WindowLevelKey::desktopIcon) + 1;
    for (const auto& screen : server_.screens()) {
        auto panel = std::make_shared<ScenePanel>(server_, screen.frame, level);
        auto view = std::make_shared<ImageFillView>(screen.frame.size);
        // With no wallpaper, image stays empty and the view paints only the fallback colour.
        view->image = Wallpaper::image(mac_, screen);
        view->fallback = backdropFallbackColor().resolve(platform::ui::ColorScheme::light);
        panel->setContentDrawing([view](cairo_t* cr, Size) { view->draw(cr); });
        panel->setFrame(screen.frame, false);
        panel->orderFront();
        panels.push_back(std::move(panel));
    }
}

void DesktopCover::hide() {
    closeAll(panels);
}

} // namespace corvelane
