/*
 * Does the Mac side of StageSystem's reads, availability checks, app lookup, display queries and
 * screen saver. read sends the five overlay kinds to the scenery hub and each other kind to a
 * helper. Some helpers give absent when a value or target can't be found; the Dock and dark-mode
 * reads give false instead. availability checks only what a kind needs: System Events automation,
 * a default microphone, both Do Not Disturb shortcuts, the divider or accessibility trust. Every
 * other kind counts as ready. The helpers take the context as an argument and keep no state.
 */
#include "Corvelane/RealStage/RealStageSystem.hpp"

#include "Corvelane/Launch/Harness.hpp"
#include "Corvelane/RealStage/EffectTargets.hpp"
#include "Corvelane/RealSystem/AppleScript.hpp"
#include "Corvelane/RealSystem/Displays.hpp"
#include "Corvelane/RealSystem/FocusShortcuts.hpp"
#include "Corvelane/Scenery/Scenery.hpp"
#include "CorvelaneCore/Effects/AppTarget.hpp"
#include "CorvelaneCore/Stage/KnownApps.hpp"
#include "Platform/Host/DisplayServices.hpp"
#include "Platform/Host/SystemServices.hpp"
#include "Platform/Host/Workspace.hpp"
#include "Platform/Runtime/Bundle.hpp"

#include <algorithm>
#include <cctype>

namespace corvelane {

namespace {

using platform::host::AppRecord;

// These five kinds are drawn by the scenery hub, and read and write send them there as a group.
bool isOverlay(EffectKind kind) {
    switch (kind) {
    case EffectKind::desktopIcons:
    case EffectKind::backdrop:
    case EffectKind::menuBarTidy:
    case EffectKind::spotlight:
    case EffectKind::keyboardLock:
        return true;
    default:
        return false;
    }
}

// Each byte goes through unsigned char so std::tolower never gets a negative value for bytes above
// 127.
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A missing or non-boolean autohide preference reads as false, not absent.
std::optional<JournalValue> readDockAutohide(MacContext& mac) {
    const auto value =
        platform::host::Preferences(mac.host()).copyValue("autohide", platform::host::dockDomain);
    return JournalValue::boolean(value && value->is_boolean() && value->get<bool>());
}

std::optional<JournalValue> readDarkMode(MacContext& mac) {
    const auto value = platform::host::Preferences(mac.host())
                           .copyValue("AppleInterfaceStyle", platform::host::globalDomain);
    // Dark is on only when AppleInterfaceStyle is a string equal to "dark" in any case; a missing
    // key reads as false.
    return JournalValue::boolean(value && value->is_string() && lowered(value->get<std::string>()) == "dark");
}

std::optional<JournalValue> readAlertVolume(MacContext& mac) {
    // The script gives whole percent, and dividing by 100 keeps a fraction: 75 becomes 0.75, which
    // alertPercent multiplies back by 100 when writing.
    const auto volume = AppleScript::number(mac, "alert volume of (get volume settings)");
    return volume ? std::optional(JournalValue::number(*volume / 100)) : std::nullopt;
}

// Absent when no device has the UID or its mute state can't be read.
std::optional<JournalValue> readMicMute(MacContext& mac, const std::string& uid) {
    const auto device = EffectTargets::micDevice(mac, uid);
    const auto muted = device ? Mic::isMuted(mac, *device) : std::nullopt;
    return muted ? std::optional(JournalValue::boolean(*muted)) : std::nullopt;
}

// The journal keeps the current mode's ioModeID as a number. It is absent when the target is not
// an online display or the mode can't be read.
std::optional<JournalValue> readDisplayMode(MacContext& mac, const std::string& target) {
    const auto display = EffectTargets::onlineDisplay(mac, target);
    const auto mode =
        display ? platform::host::DisplayServices(mac.host()).currentMode(*display) : std::nullopt;
    return mode ? std::optional(JournalValue::number(mode->ioModeID)) : std::nullopt;
}

// A test run skips the check. Only the explicit not-permitted answer asks for permission; any
// other answer, other errors included, counts as ready.
Availability systemEventsAvailability(MacContext& mac) {
    if (Harness::isTestRun()) {
        return Availability::ready();
    }
    const auto answer = platform::host::Permissions(mac.host())
                            .determinePermissionToAutomate(platform::host::systemEventsBundleID);
    if (answer == platform::host::errAEEventNotPermitted) {
        return Availability::needsPermission("Allow Corvelane to control System Events in System Settings "
                                             "\xE2\x80\xBA Privacy & Security \xE2\x80\xBA Automation");
    }
    return Availability::ready();
}

} // namespace

RealStageSystem::RealStageSystem(MacContext& mac, Scenery& scenery)
    : selfBundleID(
          platform::runtime::Bundle::main().identifier().value_or(std::string(KnownApps::corvelane))),
      mac_(mac), scenery_(scenery) {}

// A target that doesn't parse gives absent. Both pid and bundle identifier must match, so a pid
// now held by another app is not taken for the target.
std::optional<platform::host::AppRecord> RealStageSystem::app(MacContext& mac, const std::string& target) {
    const auto parsed = AppTarget::parse(target);
    if (!parsed) {
        return std::nullopt;
    }
    auto running = platform::host::Workspace(mac.host()).runningApplication(parsed->pid);
    if (!running || running->bundleID != parsed->bundleID || running->terminated) {
        return std::nullopt;
    }
    return running;
}

std::optional<JournalValue> RealStageSystem::read(const EffectKey& key) {
    // Overlays are checked first, so the switch below never sees them.
    if (isOverlay(key.kind)) {
        return JournalValue::boolean(scenery_.isOn(key.kind));
    }
    switch (key.kind) {
    case EffectKind::dockAutohide:
        return readDockAutohide(mac_);
    case EffectKind::darkMode:
        return readDarkMode(mac_);
    case EffectKind::alertVolume:
        return readAlertVolume(mac_);
    case EffectKind::micMute:
        return readMicMute(mac_, key.target);
    case EffectKind::appHidden: {
        // Absent once the app has quit or the target no longer matches it.
        const auto running = app(mac_, key.target);
        return running ? std::optional(JournalValue::boolean(running->hidden)) : std::nullopt;
    }
    case EffectKind::displayMode:
        return readDisplayMode(mac_, key.target);
    case EffectKind::keepAwake:
        return JournalValue::boolean(mac_.keepAwake.isHolding());
    default:
        return std::nullopt; // Do Not Disturb cannot be read
    }
}

Availability RealStageSystem::availability(EffectKind kind) {
    switch (kind) {
    case EffectKind::dockAutohide:
    case EffectKind::darkMode:
        return systemEventsAvailability(mac_);
    case EffectKind::micMute:
        return Mic::defaultInput(mac_) ? Availability::ready() : Availability::unavailable("No microphone");
    case EffectKind::doNotDisturb: {
        // The names come from the settings at call time. Ready only when both are installed; one
        // missing is enough to ask for setup.
        const auto wanted = settings();
        const auto installed = FocusShortcuts::installed(mac_);
        if (installed.count(wanted.focusOnShortcut) != 0 && installed.count(wanted.focusOffShortcut) != 0) {
            return Availability::ready();
        }
        return Availability::needsSetup("Add the two Corvelane shortcuts (Settings \xE2\x80\xBA Quiet)");
    }
    case EffectKind::menuBarTidy:
        return scenery_.hasMenuBarDivider()
                   ? Availability::ready()
                   : Availability::needsSetup(
                         "Turn on the menu bar divider (Settings \xE2\x80\xBA Menu Bar)");
    case EffectKind::keyboardLock:
        return platform::host::Permissions(mac_.host()).isProcessTrusted()
                   ? Availability::ready()
                   : Availability::needsPermission(
                         "Allow Corvelane in System Settings \xE2\x80\xBA Privacy & Security \xE2\x80\xBA "
                         "Accessibility");
    // Every kind not listed needs no permission or setup.
    default:
        return Availability::ready();
    }
}

std::vector<AppInfo> RealStageSystem::runningApps() {
    std::vector<AppInfo> apps;
    for (const auto& app : platform::host::Workspace(mac_.host()).runningApplications()) {
        // Skips apps with no bundle identifier, apps that are not regular (background or
        // accessory) and apps that have terminated.
        if (!app.bundleID || app.policy != platform::host::ActivationPolicy::regular || app.terminated) {
            continue;
        }
        // The name falls back to the bundle identifier, and the last field is always true here.
        apps.push_back({*app.bundleID, app.name.value_or(*app.bundleID), app.pid, app.hidden, true});
    }
    return apps;
}

std::optional<std::string> RealStageSystem::frontmostBundleID() {
    return mac_.frontTracker->lastOtherBundleID;
}

std::vector<DisplayID> RealStageSystem::displays() {
    return Displays::online(mac_);
}

std::optional<JournalValue> RealStageSystem::displayModeValue(const ResolutionPreset& preset,
                                                              DisplayID display) {
    // Gives the ioModeID of the preset's matching mode, the same number readDisplayMode records,
    // so the two can be compared directly.
    const auto mode = Displays::mode(mac_, preset, display);
    return mode ? std::optional(JournalValue::number(mode->ioModeID)) : std::nullopt;
}

std::optional<DisplayID> RealStageSystem::mainDisplay() {
    return platform::host::DisplayServices(mac_.host()).mainDisplayID();
}

std::optional<std::string> RealStageSystem::defaultInputDevice() {
    const auto device = Mic::defaultInput(mac_);
    // Absent when there is no default input or its UID can't be read.
    return device ? Mic::uid(mac_, *device) : std::nullopt;
}

void RealStageSystem::startScreenSaver() {
    // A test run throws before the workspace is touched; a launch the workspace refuses throws a
    // failed error.
    if (Harness::isTestRun()) {
        throw StageError::refusedInTestRun();
    }
    if (!platform::host::Workspace(mac_.host())
             .openApplication(std::string(platform::host::screenSaverEnginePath))) {
        throw StageError::failed("Couldn't start the screen saver");
    }
}

} // namespace corvelane
