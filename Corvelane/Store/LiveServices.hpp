#pragma once

#include "CorvelaneCore/Stage/BackdropStyle.hpp"
#include "CorvelaneCore/Stage/CaptureSnapshot.hpp"
#include "CorvelaneCore/Stage/DetectionOptions.hpp"
#include "CorvelaneCore/Stage/Hotkey.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvelane {

class StageStore;

// The distributed notification other apps post to cue a show; its object, when a text, is the word.
inline constexpr std::string_view cueNotificationName = "app.ostrel.corvelane.cue";

// What only a live store uses of the app around it: the overlays, the real window list, the
// front-app tracker, the status item and its dropdown, the menu-bar divider, the global hotkeys,
// the login item, the shortcut list, the reduce-motion setting and the system events. A demo
// store has none, so nothing it does can reach the Mac's windows or the menu bar.
// Every call is made on the main thread.
class LiveServices {
public:
    // What the overlays ask the store for.
    struct SceneryCallbacks {
        std::function<BackdropStyle()> backdropStyle;
        // (radius, dim)
        std::function<std::pair<double, double>()> spotlight;
        // The button on the keyboard lock's card.
        std::function<void()> unlockRequest;
    };

    // One global hotkey: the id (1 for the show, 100 + the switch's position for a switch),
    // the combination and what a press does.
    struct HotkeyEntry {
        std::uint32_t id = 0;
        Hotkey hotkey;
        std::function<void()> action;
    };

    // The three system events a live store observes.
    struct SystemEvents {
        std::function<void()> didWake;
        std::function<void()> screensChanged;
        // Another app's cue; its word when the cue carried a text.
        std::function<void(std::optional<std::string>)> cue;
    };

    virtual ~LiveServices() = default;

    // The main bundle.
    virtual std::optional<std::string> bundleIdentifier() = 0;
    virtual bool runsFromAppBundle() = 0;

    // Overlays.
    virtual void setSceneryCallbacks(SceneryCallbacks callbacks) = 0;
    virtual bool backdropIsUp() = 0;
    virtual void hideBackdrop() = 0;
    // In the style the backdrop-style callback gives.
    virtual void showBackdrop() = 0;
    virtual void orderBackdropBehindFront() = 0;
    virtual void showCountdown(std::int64_t seconds) = 0;
    // Orders the countdown's panel out, when it has one.
    virtual void hideCountdown() = 0;
    // Rebuilds the overlays that are up for the new screens.
    virtual void screensChanged() = 0;

    virtual CaptureSnapshot windowSnapshot(const DetectionOptions& options) = 0;
    // Starts the front-app tracker; `onChange` runs after every app activation.
    virtual void startFrontTracker(std::function<void()> onChange) = 0;

    virtual void installStatusItem(StageStore& store) = 0;
    virtual void updateStatusItem(StageStore& store) = 0;
    virtual void closeDropdown() = 0;
    // Activates the app and brings the settings window forward on the store's settings tab.
    virtual void showSettingsWindow() = 0;
    // Asks the application to terminate.
    virtual void terminate() = 0;

    virtual void setDividerInstalled(bool installed) = 0;

    // Replaces every registered hotkey; returns the ids that could not be registered.
    virtual std::vector<std::uint32_t> registerHotkeys(std::vector<HotkeyEntry> entries) = 0;

    // Registers or unregisters the app as a login item; the failure's description, if any.
    virtual std::optional<std::string> setLoginItem(bool enabled) = 0;

    // Lists the user's shortcuts again, bypassing the cache.
    virtual void relistShortcuts() = 0;

    virtual bool reduceMotion() = 0;

    // Registers the observers for the life of the process.
    virtual void observe(SystemEvents events) = 0;
};

} // namespace corvelane
