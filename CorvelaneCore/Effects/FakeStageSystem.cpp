/*
 * Simulates a Mac's changeable state in memory behind the StageSystem interface. Most effects live
 * in the values map keyed by EffectKey; app hiding lives in the apps list and Do Not Disturb in
 * the dnd flag. Microphone and display keys must name a configured device or display. write counts
 * each attempt and can trip a chosen crash point before or after applying. After that it stays
 * crashed, throwing SimulatedCrash, until revive. userSet changes state without counting, logging
 * or crashing, and processDied resets what does not outlive the app.
 */
#include "CorvelaneCore/Effects/FakeStageSystem.hpp"

#include <algorithm>
#include <limits>

namespace corvelane {

namespace {

// A decimal 32-bit unsigned number: an optional "+", then digits only.
std::optional<DisplayID> parseDisplayID(std::string_view text) {
    // A lone "+" becomes empty here and is rejected below.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    // Accumulating in 64 bits and checking after each digit catches overflow before it can wrap;
    // "4294967296" fails on its last digit. Leading zeros pass: "007" gives 7.
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > std::numeric_limits<DisplayID>::max()) {
            return std::nullopt;
        }
    }
    return static_cast<DisplayID>(value);
}

} // namespace

FakeStageSystem::FakeStageSystem(std::vector<AppInfo> apps, std::optional<std::string> front,
                                 std::vector<DisplayID> displays, std::vector<std::string> inputDevices)
    : apps(std::move(apps)), front(std::move(front)), displayList(std::move(displays)),
      inputDevices(std::move(inputDevices)) {
    // Between these booleans, the alert volume, the per-display and per-device keys below, dnd and
    // the apps list, every kind has a starting state.
    for (auto kind :
         {EffectKind::dockAutohide, EffectKind::darkMode, EffectKind::keepAwake, EffectKind::desktopIcons,
          EffectKind::backdrop, EffectKind::menuBarTidy, EffectKind::spotlight, EffectKind::keyboardLock}) {
        values[EffectKey(kind)] = JournalValue::boolean(false);
    }
    values[EffectKey(EffectKind::alertVolume)] = JournalValue::number(0.75);
    for (auto display : displayList) {
        // Mode value 20 matches none of the four seeded modes (11 to 14), so each display starts
        // in a mode no listed preset selects.
        values[EffectKey(EffectKind::displayMode, std::to_string(display))] = JournalValue::number(20);
        modes[display] = {{"1280x720", 11}, {"1440x900", 12}, {"1920x1080", 13}, {"2560x1440", 14}};
    }
    // this-> is needed: the parameter of the same name has already been moved into the member.
    for (const auto& device : this->inputDevices) {
        values[EffectKey(EffectKind::micMute, device)] = JournalValue::boolean(false);
    }
}

const std::vector<AppInfo>& FakeStageSystem::demoApps() {
    static const std::vector<AppInfo> apps{
        {"com.apple.Keynote", "Keynote", 501, false, true},
        {"us.zoom.xos", "zoom.us", 502, false, true},
        {"com.apple.Safari", "Safari", 503, false, true},
        {"com.apple.mail", "Mail", 504, false, true},
        {"com.tinyspeck.slackmacgap", "Slack", 505, false, true},
        {"com.apple.MobileSMS", "Messages", 506, false, true},
        {"com.apple.finder", "Finder", 507, false, true},
        {"app.ostrel.tallowin", "Tallowin", 508, false, true},
        {"com.apple.Notes", "Notes — 📝 ideas", 509, false, true},
        {"app.ostrel.corvelane", "Corvelane", 510, false, true},
    };
    return apps;
}

void FakeStageSystem::setCrash(std::optional<CrashPoint> point) {
    crash_ = std::move(point);
    // Rebases the count: with writeCount_ at 5, beforeWrite(1) trips on the sixth write overall.
    crashBase_ = writeCount_;
}

AppInfo* FakeStageSystem::runningApp(const AppTarget& target) {
    for (auto& candidate : apps) {
        // Both pid and bundle id must match, so an app relaunched under a new pid counts as gone.
        if (candidate.pid == target.pid && candidate.bundleID == target.bundleID) {
            return &candidate;
        }
    }
    return nullptr;
}

std::optional<DisplayID> FakeStageSystem::listedDisplay(const std::string& target) const {
    const auto display = parseDisplayID(target);
    // The target must parse as a number and be listed; "7" for a display not in displayList gives
    // nullopt.
    if (!display || std::find(displayList.begin(), displayList.end(), *display) == displayList.end()) {
        return std::nullopt;
    }
    return display;
}

bool FakeStageSystem::hasInputDevice(const std::string& id) const {
    return std::find(inputDevices.begin(), inputDevices.end(), id) != inputDevices.end();
}

std::optional<JournalValue> FakeStageSystem::read(const EffectKey& key) {
    const auto stored = [this, &key]() -> std::optional<JournalValue> {
        const auto found = values.find(key);
        return found == values.end() ? std::nullopt : std::optional<JournalValue>(found->second);
    };
    switch (key.kind) {
    case EffectKind::micMute:
        // An unconfigured device reads as nullopt; a configured one with no stored value reads as
        // false.
        if (!hasInputDevice(key.target)) {
            return std::nullopt;
        }
        return stored().value_or(JournalValue::boolean(false));
    case EffectKind::doNotDisturb:
        return std::nullopt; // a Focus cannot be read
    case EffectKind::appHidden: {
        const auto target = AppTarget::parse(key.target);
        const AppInfo* found = target ? runningApp(*target) : nullptr;
        // Reports the live isHidden flag; an unparsable target or no matching app gives nullopt.
        return found ? std::optional(JournalValue::boolean(found->isHidden)) : std::nullopt;
    }
    case EffectKind::displayMode:
        return listedDisplay(key.target) ? stored() : std::nullopt;
    default:
        return stored();
    }
}

// crashed_ is set before onCrash runs, so the callback already sees crashed() true; the caller
// throws afterwards.
void FakeStageSystem::reachCrashPoint() {
    crashed_ = true;
    if (onCrash) {
        onCrash();
    }
}

void FakeStageSystem::apply(const EffectKey& key, const JournalValue& value) {
    switch (key.kind) {
    case EffectKind::micMute:
        if (!hasInputDevice(key.target)) {
            throw StageError::targetGone();
        }
        values[key] = value;
        return;
    case EffectKind::doNotDisturb:
        // Anything but a true boolean turns Do Not Disturb off.
        dnd = value.boolValue() == true;
        return;
    case EffectKind::appHidden: {
        const auto target = AppTarget::parse(key.target);
        AppInfo* found = target ? runningApp(*target) : nullptr;
        if (!found) {
            throw StageError::targetGone();
        }
        found->isHidden = value.boolValue() == true;
        return;
    }
    case EffectKind::displayMode:
        if (!listedDisplay(key.target)) {
            throw StageError::targetGone();
        }
        values[key] = value;
        return;
    // Other kinds store the value without checking its target or type.
    default:
        values[key] = value;
        return;
    }
}

std::optional<JournalValue> FakeStageSystem::write(const EffectKey& key, const JournalValue& value) {
    // Every attempt counts, including ones that then fail or crash.
    ++writeCount_;
    const int n = writeCount_ - crashBase_;
    // A beforeWrite point stops before anything is changed or logged. The afterWrite check below
    // lets the change land and be logged first, then throws.
    if (crash_ && *crash_ == CrashPoint::beforeWrite(n)) {
        reachCrashPoint();
    }
    // Once crashed, every later write throws here, even without a matching point, until revive.
    if (crashed_) {
        throw SimulatedCrash();
    }
    // Failing kinds throw after counting but before applying, so nothing changes or is logged.
    if (failWrites.count(key.kind) != 0) {
        throw StageError::failed("fake failure");
    }
    // Captured before apply so that a Do Not Disturb write returns the previous setting; other
    // kinds return nullopt.
    const bool dndBefore = dnd;
    apply(key, value);
    writeLog_.push_back(key.description() + " = " + value.description());
    if (crash_ && *crash_ == CrashPoint::afterWrite(n)) {
        reachCrashPoint();
    }
    if (crashed_) {
        throw SimulatedCrash();
    }
    if (key.kind == EffectKind::doNotDisturb) {
        return JournalValue::boolean(dndBefore);
    }
    return std::nullopt;
}

Availability FakeStageSystem::availability(EffectKind kind) {
    const auto found = availabilityOverrides.find(kind);
    // Kinds without an override report ready.
    return found == availabilityOverrides.end() ? Availability::ready() : found->second;
}

// The preset's id is looked up as a mode name for that display; on a seeded display, "1920x1080"
// gives 13. An unknown display or name gives nullopt.
std::optional<JournalValue> FakeStageSystem::displayModeValue(const ResolutionPreset& preset,
                                                              DisplayID display) {
    const auto forDisplay = modes.find(display);
    if (forDisplay == modes.end()) {
        return std::nullopt;
    }
    const auto mode = forDisplay->second.find(preset.id());
    if (mode == forDisplay->second.end()) {
        return std::nullopt;
    }
    return JournalValue::number(mode->second);
}

std::optional<DisplayID> FakeStageSystem::mainDisplay() {
    return displayList.empty() ? std::nullopt : std::optional(displayList.front());
}

std::optional<std::string> FakeStageSystem::defaultInputDevice() {
    return inputDevices.empty() ? std::nullopt : std::optional(inputDevices.front());
}

void FakeStageSystem::startScreenSaver() {
    // A failing keepAwake kind also makes starting the screen saver throw; only a successful start
    // is counted.
    if (failWrites.count(EffectKind::keepAwake) != 0) {
        throw StageError::failed("fake failure");
    }
    ++screenSaverStarts_;
}

// Every running app and the dnd entry appear whether or not persistentOnly is set.
std::map<std::string, std::string> FakeStageSystem::state(bool persistentOnly) const {
    std::map<std::string, std::string> out;
    for (const auto& [key, value] : values) {
        if (persistentOnly && !outlivesApp(key.kind)) {
            continue;
        }
        out[key.description()] = value.description();
    }
    for (const auto& running : apps) {
        // Keynote with pid 501 gives "app:com.apple.Keynote#501" = "shown".
        out["app:" + running.bundleID + "#" + std::to_string(running.pid)] =
            running.isHidden ? "hidden" : "shown";
    }
    out["dnd"] = dnd ? "on" : "off";
    return out;
}

void FakeStageSystem::processDied() {
    for (auto& [key, value] : values) {
        // Every key of a kind after displayMode becomes false; the apps list and dnd are left
        // unchanged.
        if (!outlivesApp(key.kind)) {
            value = JournalValue::boolean(false);
        }
    }
}

void FakeStageSystem::userSet(const EffectKey& key, const JournalValue& value) {
    switch (key.kind) {
    case EffectKind::doNotDisturb:
        dnd = value.boolValue() == true;
        return;
    case EffectKind::appHidden: {
        // By process id alone: the user hides the app they see.
        const auto target = AppTarget::parse(key.target);
        if (!target) {
            return;
        }
        for (auto& running : apps) {
            // Matching by pid alone means a target with a stale bundle id still reaches the app
            // holding that pid.
            if (running.pid == target->pid) {
                running.isHidden = value.boolValue() == true;
                return;
            }
        }
        return;
    }
    // Stored without checking devices or displays, so targets that are not configured are
    // accepted.
    default:
        values[key] = value;
        return;
    }
}

void FakeStageSystem::revive() {
    // Clears the crash state and rebases the count; values, apps and the write log keep what they
    // held at the crash.
    crashed_ = false;
    crash_.reset();
    crashBase_ = writeCount_;
    onCrash = nullptr;
}

std::optional<AppInfo> FakeStageSystem::app(const std::string& bundleID) const {
    // Returns the first app with that bundle id, whatever its pid.
    for (const auto& running : apps) {
        if (running.bundleID == bundleID) {
            return running;
        }
    }
    return std::nullopt;
}

} // namespace corvelane
