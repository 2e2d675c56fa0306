/*
 * Puts one click-through panel on each screen, above ordinary windows, each drawing a
 * SpotlightView, and keeps those views' pointer in step with the mouse. show builds the panels,
 * then follow starts a 60 Hz timer whose pointerStep pushes a moved pointer to every view and asks
 * for a redraw. While the host is watched, a pointer observer restarts the timer on each move, and
 * pointerStep stops the timer once the pointer stands still. hide undoes all of this and resets
 * `last`.
 */
#include "Corvelane/Scenery/SpotlightController.hpp"

#include "Platform/Screen/WindowLevel.hpp"

namespace corvelane {

using namespace platform::screen;

void SpotlightController::show(double radius, double dim) {
    // A second show while up keeps the first radius and dim; hide must run first to change them.
    if (!panels.empty()) {
        return;
    }
    for (const auto& screen : server_.screens()) {
        auto panel = std::make_shared<ScenePanel>(server_, screen.frame,
                                                  windowLevelForKey(WindowLevelKey::assistiveTechHigh));
        panel->setIgnoresMouseEvents(true);
        auto view = std::make_shared<SpotlightView>(screen.frame.size);
        view->radius = radius;
        view->dim = dim;
        view->screenOrigin = screen.frame.origin;
        panel->setContentDrawing([view](cairo_t* cr, Size) { view->draw(cr); });
        panel->setFrame(screen.frame, false);
        panel->orderFrontRegardless();
        panels.emplace_back(std::move(panel), std::move(view));
    }
    if (panels.empty()) {
        return; // no screen: not up, so no pointer to follow
    }
    if (events_.isHostWatched()) {
        // The weak capture keeps the observer from owning the controller; weak_from_this only
        // locks when the controller lives in a shared_ptr.
        pointerObserver_ = events_.addPointerObserver([weak = weak_from_this()] {
            if (const auto controller = weak.lock()) {
                controller->follow();
            }
        });
    }
    follow();
    // Pushes the pointer at once, since `last` is still (-1, -1), so the first frame does not wait
    // a timer tick.
    pointerStep();
}

void SpotlightController::follow() {
    if (timer.isRunning()) {
        return;
    }
    timer.start(1.0 / 60, [weak = weak_from_this()] {
        if (const auto controller = weak.lock()) {
            controller->pointerStep();
        }
    });
}

void SpotlightController::pointerStep() {
    const Point pointer = events_.mouseLocation();
    if (pointer == last) {
        if (pointerObserver_) {
            timer.stop(); // told of the next move: a still pointer costs no polling
        }
        return;
    }
    last = pointer;
    for (const auto& [panel, view] : panels) {
        view->pointer = pointer;
        panel->setNeedsDisplay();
    }
}

void SpotlightController::hide() {
    timer.stop();
    if (pointerObserver_) {
        events_.removePointerObserver(*pointerObserver_);
        pointerObserver_.reset();
    }
    for (auto& [panel, view] : panels) {
        panel->orderOut();
        panel->close();
    }
    panels.clear();
    // Back to the "never pushed" value, so the next show's first step always counts as a move.
    last = {-1, -1};
}

} // namespace corvelane
