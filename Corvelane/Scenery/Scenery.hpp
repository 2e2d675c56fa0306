#pragma once

#include "Corvelane/RealSystem/MacContext.hpp"
#include "Corvelane/Scenery/BackdropController.hpp"
#include "Corvelane/Scenery/CountdownOverlay.hpp"
#include "Corvelane/Scenery/DesktopCover.hpp"
#include "Corvelane/Scenery/KeyboardLock.hpp"
#include "Corvelane/Scenery/MenuBarDivider.hpp"
#include "Corvelane/Scenery/SpotlightController.hpp"
#include "CorvelaneCore/Effects/EffectKind.hpp"
#include "CorvelaneCore/Stage/BackdropStyle.hpp"

#include <functional>
#include <memory>
#include <utility>

namespace corvelane {

// The overlay hub: writes and reads the five overlay effects (desktop icons, backdrop, menu-bar
// tidy, spotlight, keyboard lock) and owns the overlays for the life of the app, the countdown
// among them. The app makes one; the context, the screen's window server and
// events and the scheduler must outlive it.
class Scenery : public std::enable_shared_from_this<Scenery> {
public:
    Scenery(MacContext& mac, platform::screen::WindowServer& server, platform::screen::EventSystem& events,
            platform::runtime::Scheduler& scheduler);
    Scenery(const Scenery&) = delete;
    Scenery& operator=(const Scenery&) = delete;

    // The backdrop's look; the live store reads it from the settings.
    std::function<BackdropStyle()> backdropStyle = [] { return BackdropStyle::standard(); };
    // The spotlight's radius and dim.
    std::function<std::pair<double, double>()> spotlight = [] { return std::pair(110.0, 0.55); };
    // Run when the keyboard-lock card's button is pressed: it asks for the unlock.
    std::function<void()> onUnlockRequest;
    // The menu bar's divider, once the menu bar has one.
    std::shared_ptr<MenuBarDivider> menuBarTidy;

    const std::shared_ptr<DesktopCover> cover;
    const std::shared_ptr<BackdropController> backdrop;
    const std::shared_ptr<SpotlightController> spot;
    const std::shared_ptr<KeyboardLock> lock;
    const std::shared_ptr<CountdownOverlay> countdown;

    // Whether the overlay effect is in force; false for every other kind.
    bool isOn(EffectKind kind) const;
    // Applies one overlay effect; every other kind does nothing. Throws StageError: refused in a
    // test run (before anything changes), or the overlay's own failure.
    void set(EffectKind kind, bool on);
    // Rebuilds the cover, backdrop and spotlight that are up for the screens there are now, with
    // the current style and spotlight values; the lock and countdown stay as they are.
    void screensChanged();
    // Whether the divider the menu-bar tidy needs is installed.
    bool hasMenuBarDivider() const { return menuBarTidy && menuBarTidy->hasDivider(); }
};

} // namespace corvelane
