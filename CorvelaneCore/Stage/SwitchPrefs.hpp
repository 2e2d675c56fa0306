/*
 * Holds one switch's stored preferences and reads and writes them as a JSON object, with the
 * optional fields left out when absent.
 */
#pragma once

#include "CorvelaneCore/Stage/Hotkey.hpp"

#include <cstdint>
#include <optional>

namespace corvelane {

// One switch's preferences.
struct SwitchPrefs {
    bool pinned = false;
    // Minutes until SwitchBoard turns the switch off again. SwitchBoard converts this to seconds
    // as minutes times 60.
    std::optional<std::int64_t> autoOffMinutes; // absent: stays on
    std::optional<Hotkey> hotkey;

    friend bool operator==(const SwitchPrefs&, const SwitchPrefs&) = default;
};

template <class J>
void to_json(J& j, const SwitchPrefs& prefs) {
    j = J::object();
    jsoncodec::put(j, "pinned", prefs.pinned);
    jsoncodec::putOptional(j, "autoOffMinutes", prefs.autoOffMinutes);
    jsoncodec::putOptional(j, "hotkey", prefs.hotkey);
}

// "pinned" has to be present, while "autoOffMinutes" and "hotkey" may be missing.
template <class J>
void from_json(const J& j, SwitchPrefs& prefs) {
    prefs.pinned = jsoncodec::required<bool>(j, "pinned");
    prefs.autoOffMinutes = jsoncodec::optional<std::int64_t>(j, "autoOffMinutes");
    prefs.hotkey = jsoncodec::optional<Hotkey>(j, "hotkey");
}

} // namespace corvelane
