/*
 * Shows one backdrop panel per screen at normal window level and keeps it settled just behind the
 * front window of the last other active app. show builds the panels, settles them once, then
 * starts a one-second timer that repeats the settling. hide stops that timer before closing the
 * panels. orderBehindFront asks WindowList for the front window number again on each call.
 */
#include "Corvelane/Scenery/BackdropController.hpp"

#include "Corvelane/RealSystem/WindowList.hpp"
#include "Corvelane/Scenery/BackdropView.hpp"
#include "Corvelane/Scenery/Wallpaper.hpp"

namespace corvelane {

using namespace platform::screen;

void BackdropController::show(const BackdropStyle& style) {
    // A second show while up keeps the first style, so a new style takes effect only after hide.
    if (!panels.empty()) {
        return;
    }
    for (const auto& screen : server_.screens()) {
        auto panel = std::make_shared<ScenePanel>(server_, screen.frame, WindowLevel::normal);
        panel->setCollectionBehavior(CollectionBehavior::canJoinAllSpaces | CollectionBehavior::stationary |
                                     CollectionBehavior::ignoresCycle);
        Wallpaper::PicturePtr wallpaper;
        if (style.kind == BackdropStyle::Kind::wallpaper) {
            // Blurred once per show and screen, never per frame.
            if (const auto picture = Wallpaper::image(mac_, screen)) {
                wallpaper = Wallpaper::blurred(*picture, style.blur, 1600);
            }
        }
        panel->setContentView([style, wallpaper] { return BackdropView(style, wallpaper); });
        panel->setFrame(screen.frame, false);
        panels.push_back(std::move(panel));
    }
    if (panels.empty()) {
        return; // no screen: not up, so nothing to keep in order
    }
    orderBehindFront();
    // The timer holds only a weak reference, so a destroyed controller ends the ticks instead of
    // being kept alive by them.
    std::weak_ptr<BackdropController> weak = weak_from_this();
    timer.start(1.0, [weak] {
        if (const auto controller = weak.lock()) {
            controller->orderBehindFront();
        }
    });
}

void BackdropController::orderBehindFront() {
    if (panels.empty()) {
        return;
    }
    const auto pid = mac_.frontTracker->lastOtherPID;
    // With no other app recorded, or no layer-0 window for it, every panel goes to the back
    // instead.
    const auto front = pid ? WindowList::frontWindowNumber(mac_, *pid) : std::nullopt;
    for (const auto& panel : panels) {
        if (front) {
            panel->order(OrderingMode::below, *front);
        } else {
            panel->orderBack();
        }
    }
}

void BackdropController::hide() {
    timer.stop();
    closeAll(panels);
}

} // namespace corvelane
