/*
 * Turns journal target strings into live system objects: a microphone found by its UID, and an
 * online display found by its decimal id.
 */
#include "Corvelane/RealStage/EffectTargets.hpp"

#include "Corvelane/RealSystem/Displays.hpp"

#include <algorithm>
#include <charconv>

namespace corvelane::EffectTargets {

std::optional<Mic::DeviceID> micDevice(MacContext& mac, std::string_view uid) {
    for (const auto device : Mic::allDevices(mac)) {
        if (Mic::uid(mac, device) == uid) {
            return device;
        }
    }
    return std::nullopt;
}

std::optional<DisplayID> onlineDisplay(MacContext& mac, std::string_view target) {
    DisplayID display = 0;
    // The whole text must be consumed: "12" gives display 12, while "12a" stops early and ""
    // fails, so both give absent.
    const auto [end, error] = std::from_chars(target.data(), target.data() + target.size(), display);
    if (target.empty() || error != std::errc() || end != target.data() + target.size()) {
        return std::nullopt;
    }
    const auto online = Displays::online(mac);
    if (std::find(online.begin(), online.end(), display) == online.end()) {
        return std::nullopt;
    }
    return display;
}

} // namespace corvelane::EffectTargets
