/*
 * Implements the store's LiveServices over a LiveMac, mostly by forwarding each call to the
 * matching part of the running app: scenery overlays, window list, front tracker, status item,
 * settings window, divider, hotkeys and host. Two calls keep state here. installStatusItem
 * subscribes to the store's willChange signal and folds bursts of announcements into one posted
 * redraw, guarded by redrawPosted_ and a weak reference to alive_. observe stores the SystemEvents
 * that the power, screen and cue observers it registers later call into events_.
 */
#include "Corvelane/CorvelaneApp/LiveMacServices.hpp"

#include "Corvelane/RealSystem/FocusShortcuts.hpp"
#include "Corvelane/RealSystem/WindowList.hpp"
#include "Corvelane/Store/StageStore.hpp"
#include "Platform/Runtime/LoginItem.hpp"

namespace corvelane {

LiveMacServices::LiveMacServices(LiveMac& live, platform::runtime::Bundle bundle,
                                 platform::runtime::XdgPaths paths)
    : live_(live), bundle_(std::move(bundle)), paths_(std::move(paths)) {}

std::optional<std::string> LiveMacServices::bundleIdentifier() {
    return bundle_.identifier();
}

bool LiveMacServices::runsFromAppBundle() {
    // True only when the bundle path's extension is exactly ".app", so a bare executable path
    // gives false.
    return bundle_.path().extension() == ".app";
}

void LiveMacServices::setSceneryCallbacks(SceneryCallbacks callbacks) {
    // The callbacks move into the scenery; showBackdrop later reads the style through the stored
    // backdropStyle.
    live_.scenery->backdropStyle = std::move(callbacks.backdropStyle);
    live_.scenery->spotlight = std::move(callbacks.spotlight);
    live_.scenery->onUnlockRequest = std::move(callbacks.unlockRequest);
}

bool LiveMacServices::backdropIsUp() {
    // Up means the backdrop holds at least one panel, not that any panel is visible.
    return !live_.scenery->backdrop->panels.empty();
}

void LiveMacServices::hideBackdrop() {
    live_.scenery->backdrop->hide();
}

void LiveMacServices::showBackdrop() {
    live_.scenery->backdrop->show(live_.scenery->backdropStyle());
}

void LiveMacServices::orderBackdropBehindFront() {
    live_.scenery->backdrop->orderBehindFront();
}

void LiveMacServices::showCountdown(std::int64_t seconds) {
    // The count is narrowed to the int the countdown takes.
    live_.scenery->countdown->show(static_cast<int>(seconds));
}

void LiveMacServices::hideCountdown() {
    // Orders the panel out only when it exists and is visible, so this does nothing when no
    // countdown was ever shown.
    if (const auto& panel = live_.scenery->countdown->panel; panel && panel->isVisible()) {
        panel->orderOut();
    }
}

void LiveMacServices::screensChanged() {
    live_.scenery->screensChanged();
}

CaptureSnapshot LiveMacServices::windowSnapshot(const DetectionOptions& options) {
    return WindowList::snapshot(live_.mac, options);
}

void LiveMacServices::startFrontTracker(std::function<void()> onChange) {
    // The callback is assigned before start so it is in place from the first change the tracker
    // reports.
    live_.mac.frontTracker->onChange = std::move(onChange);
    live_.mac.frontTracker->start();
}

void LiveMacServices::installStatusItem(StageStore& store) {
    live_.status->install(store);
    // The dropdown and the settings window read the store: redraw them when it announces a change.
    redraws_ = store.willChange().subscribe([this] {
        // The store announces a change before making it: look once it has landed, once per turn.
        if (redrawPosted_) {
            return;
        }
        redrawPosted_ = true;
        // The task holds only a weak reference to alive_, which dies with these services, so a
        // redraw posted just before destruction returns without touching this.
        live_.app.loop().post([this, alive = std::weak_ptr<bool>(alive_)] {
            if (alive.expired()) {
                return;
            }
            // Cleared before redrawing, so a change announced during this redraw posts a fresh
            // one.
            redrawPosted_ = false;
            if (live_.status->popover.isShown()) {
                live_.status->popover.contentDidChange(); // its height follows its content
            }
            // The settings window is told on every redraw, whether or not the dropdown is shown.
            live_.settings.contentChanged();
        });
    });
}

void LiveMacServices::updateStatusItem(StageStore& store) {
    live_.status->update(store);
}

void LiveMacServices::closeDropdown() {
    live_.status->popover.performClose();
}

void LiveMacServices::showSettingsWindow() {
    live_.showSettingsWindow();
}

void LiveMacServices::terminate() {
    live_.app.terminate();
}

void LiveMacServices::setDividerInstalled(bool installed) {
    live_.tidy->setInstalled(installed);
}

std::vector<std::uint32_t> LiveMacServices::registerHotkeys(std::vector<HotkeyEntry> entries) {
    return live_.hotkeys->registerHotkeys(std::move(entries));
}

std::optional<std::string> LiveMacServices::setLoginItem(bool enabled) {
    // Returns a message on failure and nullopt on success; without an executable path no entry can
    // be built.
    const auto executable = bundle_.executablePath();
    if (!executable) {
        return "The app’s executable cannot be found in its bundle.";
    }
    try {
        // Both registerItem and unregisterItem may throw LoginItemError, whose message becomes the
        // result.
        const platform::runtime::LoginItem item(
            paths_.configHome(), live_.bundleIdentifier,
            platform::runtime::DesktopEntry{"Corvelane", *executable, "", {}});
        enabled ? item.registerItem() : item.unregisterItem();
    } catch (const platform::runtime::LoginItemError& error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

void LiveMacServices::relistShortcuts() {
    FocusShortcuts::installed(live_.mac, true);
}

bool LiveMacServices::reduceMotion() {
    return live_.reduceMotion();
}

void LiveMacServices::observe(SystemEvents events) {
    // Stored first, since every observer registered below calls into events_.
    events_ = std::move(events);
    live_.host->addPowerObserver([this](platform::host::Host::PowerEvent event) {
        // Only wake is forwarded; other power events are ignored.
        if (event == platform::host::Host::PowerEvent::didWake) {
            events_.didWake();
        }
    });
    watchScreens();
    // The notification's optional word passes straight to events_.cue.
    live_.notifications.addObserver(std::string(cueNotificationName),
                                    [this](const std::optional<std::string>& word) { events_.cue(word); });
}

void LiveMacServices::watchScreens() {
    // A change of the displays (another process adding a screen, a new display mode) is told once
    // the change is done.
    live_.server.addScreensObserver([this] {
        // Posting delays the handler to a later loop turn; only this handler is checked for
        // emptiness before it is called.
        live_.app.loop().post([this] {
            if (events_.screensChanged) {
                events_.screensChanged();
            }
        });
    });
}

} // namespace corvelane
