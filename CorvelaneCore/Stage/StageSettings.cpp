/*
 * Keeps per-switch preferences in a map keyed by each switch's raw value. When no entry is stored,
 * prefs works out defaults: pinned for the default-pinned kinds, plus a 2-minute auto-off for
 * lockKeyboard. pinnedSwitches walks allSwitchKinds in order.
 */
#include "CorvelaneCore/Stage/StageSettings.hpp"

#include <algorithm>

namespace corvelane {

SwitchPrefs StageSettings::prefs(SwitchKind kind) const {
    if (auto stored = switches.find(std::string(rawValue(kind))); stored != switches.end()) {
        // A stored entry is returned as it is, even one lacking lockKeyboard's 2-minute auto-off.
        return stored->second;
    }
    const auto& pinned = defaultPinnedSwitches();
    SwitchPrefs defaults;
    defaults.pinned = std::find(pinned.begin(), pinned.end(), kind) != pinned.end();
    if (kind == SwitchKind::lockKeyboard) {
        defaults.autoOffMinutes = 2;
    }
    return defaults;
}

void StageSettings::setPrefs(SwitchKind kind, SwitchPrefs prefs) {
    // Overwrites any stored entry, so from then on the computed defaults no longer apply to this
    // kind.
    switches[std::string(rawValue(kind))] = std::move(prefs);
}

std::vector<SwitchKind> StageSettings::pinnedSwitches() const {
    std::vector<SwitchKind> kinds;
    for (SwitchKind kind : allSwitchKinds) {
        if (prefs(kind).pinned) {
            kinds.push_back(kind);
        }
    }
    return kinds;
}

} // namespace corvelane
