/*
 * Creates the five overlays and routes effect kinds to them. isOn reads each overlay's own state:
 * non-empty panels, the lock's tap, or the divider's collapse. set shows or hides the overlay, and
 * screensChanged rebuilds the screen-sized ones. Style and spotlight values are fetched from the
 * replaceable functions at each show, so a rebuild picks up the current settings.
 */
#include "Corvelane/Scenery/Scenery.hpp"

#include "Corvelane/Launch/Harness.hpp"
#include "CorvelaneCore/Effects/StageError.hpp"

namespace corvelane {

Scenery::Scenery(MacContext& mac, platform::screen::WindowServer& server,
                 platform::screen::EventSystem& events, platform::runtime::Scheduler& scheduler)
    : cover(std::make_shared<DesktopCover>(mac, server)),
      backdrop(std::make_shared<BackdropController>(mac, server, scheduler)),
      spot(std::make_shared<SpotlightController>(server, events, scheduler)),
      lock(std::make_shared<KeyboardLock>(mac, server, events)),
      countdown(std::make_shared<CountdownOverlay>(server)) {}

bool Scenery::isOn(EffectKind kind) const {
    switch (kind) {
    case EffectKind::desktopIcons:
        return !cover->panels.empty();
    case EffectKind::backdrop:
        return !backdrop->panels.empty();
    case EffectKind::menuBarTidy:
        // Without a divider, the tidy reads as off rather than failing.
        return menuBarTidy && menuBarTidy->isCollapsed();
    case EffectKind::spotlight:
        return !spot->panels.empty();
    case EffectKind::keyboardLock:
        return lock->isLocked();
    default:
        return false;
    }
}

void Scenery::set(EffectKind kind, bool on) {
    // The check comes before the switch, so a test run never creates panels or taps.
    if (Harness::isTestRun()) {
        throw StageError::refusedInTestRun();
    }
    switch (kind) {
    case EffectKind::desktopIcons:
        if (on) {
            cover->show();
        } else {
            cover->hide();
        }
        return;
    case EffectKind::backdrop:
        if (on) {
            backdrop->show(backdropStyle());
        } else {
            backdrop->hide();
        }
        return;
    case EffectKind::menuBarTidy:
        if (!menuBarTidy) {
            throw StageError::failed(std::string(dividerOffSentence));
        }
        menuBarTidy->setCollapsed(on);
        return;
    case EffectKind::spotlight:
        if (on) {
            // Read at each show; this is (110, 0.55) unless the store replaced the function.
            const auto [radius, dim] = spotlight();
            spot->show(radius, dim);
        } else {
            spot->hide();
        }
        return;
    case EffectKind::keyboardLock:
        if (on) {
            // The lock's button holds only a weak reference to the hub, so pressing it after the
            // hub is gone does nothing. It only forwards to onUnlockRequest and does not unlock
            // here.
            lock->lock([weak = weak_from_this()] {
                const auto hub = weak.lock();
                if (hub && hub->onUnlockRequest) {
                    hub->onUnlockRequest();
                }
            });
        } else {
            lock->unlock();
        }
        return;
    default:
        return;
    }
}

void Scenery::screensChanged() {
    // Each overlay is rebuilt only if it was up, and hide must come first because show does
    // nothing while panels exist.
    if (!cover->panels.empty()) {
        cover->hide();
        cover->show();
    }
    if (!backdrop->panels.empty()) {
        backdrop->hide();
        backdrop->show(backdropStyle());
    }
    if (!spot->panels.empty()) {
        // The values are read before hide and passed to the new show.
        const auto [radius, dim] = spotlight();
        spot->hide();
        spot->show(radius, dim);
    }
}

} // namespace corvelane
