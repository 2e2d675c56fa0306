// RealStageSystem::write: each kind's change on the Mac.
#include "Corvelane/Launch/Harness.hpp"
#include "Corvelane/RealStage/EffectTargets.hpp"
#include "Corvelane/RealStage/RealStageSystem.hpp"
#include "Corvelane/RealSystem/AppleScript.hpp"
#include "Corvelane/RealSystem/Displays.hpp"
#include "Corvelane/RealSystem/FocusShortcuts.hpp"
#include "Corvelane/Scenery/Scenery.hpp"
#include "Platform/Host/Workspace.hpp"

#include <cmath>
#include <variant>

namespace corvelane {

namespace {

// The prefix for scripts sent to System Events; each use appends one full command.
const std::string systemEvents = "tell application \"System Events\" to ";

// A value that is not a number throws instead of reading as zero.
double numberOf(const JournalValue& value) {
    if (const auto* number = std::get_if<JournalValue::Number>(&value.value())) {
        return number->value;
    }
    throw StageError::failed("bad value");
}

// The volume in whole percent, halves away from zero; a value no script could carry is refused.
std::int64_t alertPercent(const JournalValue& value) {
    // Example: 0.125 gives 12.5, which rounds to 13, and -0.125 gives -13. NaN and infinities are
    // refused.
    const double percent = std::round(numberOf(value) * 100);
    // 2^63 is the first value past the range; the range's low end is exactly -2^63.
    if (!std::isfinite(percent) || percent >= 9223372036854775808.0 || percent < -9223372036854775808.0) {
        throw StageError::failed("bad value");
    }
    return static_cast<std::int64_t>(percent);
}

// The mode id truncated toward zero; a value outside a signed 32-bit id is refused.
std::int32_t modeID(const JournalValue& value) {
    // Example: 12.9 becomes 12 and -3.7 becomes -3. Both ends of the 32-bit range are accepted.
    const double id = std::trunc(numberOf(value));
    if (!std::isfinite(id) || id > 2147483647.0 || id < -2147483648.0) {
        throw StageError::failed("bad value");
    }
    return static_cast<std::int32_t>(id);
}

void setHidden(MacContext& mac, const std::string& target, bool hidden) {
    const auto app = RealStageSystem::app(mac, target);
    if (!app) {
        throw StageError::targetGone();
    }
    // If the workspace reports failure, the app is read again. A state that already matches the
    // request counts as success.
    if (platform::host::Workspace(mac.host()).setHidden(app->pid, hidden)) {
        return;
    }
    const auto now = platform::host::Workspace(mac.host()).runningApplication(app->pid);
    if (now && now->hidden == hidden) {
        return; // already as wanted
    }
    throw StageError::failed(app->name.value_or("The app") + " wouldn't " + (hidden ? "hide" : "show"));
}

} // namespace

std::optional<JournalValue> RealStageSystem::write(const EffectKey& key, const JournalValue& value) {
    if (Harness::isTestRun()) {
        throw StageError::refusedInTestRun();
    }
    // Any value other than boolean true, numbers included, counts as off for the switch kinds.
    const bool on = value == JournalValue::boolean(true);
    switch (key.kind) {
    case EffectKind::dockAutohide:
        AppleScript::run(mac_, systemEvents + "set autohide of dock preferences to " +
                                   AppleScript::booleanLiteral(on));
        return std::nullopt;
    case EffectKind::darkMode:
        AppleScript::run(mac_, systemEvents + "tell appearance preferences to set dark mode to " +
                                   AppleScript::booleanLiteral(on));
        return std::nullopt;
    case EffectKind::alertVolume:
        AppleScript::run(mac_, "set volume alert volume " + AppleScript::integerLiteral(alertPercent(value)));
        return std::nullopt;
    case EffectKind::micMute: {
        const auto device = EffectTargets::micDevice(mac_, key.target);
        if (!device) {
            throw StageError::targetGone();
        }
        Mic::setMuted(mac_, *device, on, key.target);
        return std::nullopt;
    }
    case EffectKind::doNotDisturb: {
        // The settings are read when writing, so the shortcut run is the one named now. This is
        // the only kind that returns its service's result.
        const auto current = settings();
        return FocusShortcuts::run(on ? current.focusOnShortcut : current.focusOffShortcut);
    }
    case EffectKind::appHidden:
        setHidden(mac_, key.target, on);
        return std::nullopt;
    case EffectKind::displayMode: {
        // The display must still be online. modeID can throw before any change is made.
        const auto display = EffectTargets::onlineDisplay(mac_, key.target);
        if (!display) {
            throw StageError::targetGone();
        }
        Displays::set(mac_, *display, modeID(value));
        return std::nullopt;
    }
    case EffectKind::keepAwake:
        if (on) {
            mac_.keepAwake.hold();
        } else {
            mac_.keepAwake.release();
        }
        return std::nullopt;
    // The overlays go to the scenery hub with the on flag.
    case EffectKind::desktopIcons:
    case EffectKind::backdrop:
    case EffectKind::menuBarTidy:
    case EffectKind::spotlight:
    case EffectKind::keyboardLock:
        scenery_.set(key.kind, on);
        return std::nullopt;
    }
    // Reached for any kind the switch does not list.
    return std::nullopt;
}

} // namespace corvelane
