/*
 * Reads and changes microphone state through the host audio hardware. Muting uses the device's
 * mute control when it can be set. Otherwise it drives the input volume to zero and keeps the
 * earlier level in mic-levels.json under the device's UID, read back on unmute. Each helper opens
 * its own AudioHardware on the context's host, so the only audio state kept here is that file.
 */
#include "Corvelane/RealSystem/Mic.hpp"

#include "Corvelane/Launch/AppPaths.hpp"
#include "CorvelaneCore/Effects/StageError.hpp"
#include "CorvelaneCore/Effects/Vocabulary.hpp"
#include "Platform/Host/AudioHardware.hpp"

#include <map>

namespace corvelane::Mic {

namespace {

using platform::host::AudioHardware;
using platform::host::AudioInputProperty;

// The level an unmute sets when none was kept, and the level kept when the volume could not be
// read before muting.
constexpr double restoredLevel = 0.75;

AudioHardware hardware(MacContext& mac) {
    return AudioHardware(mac.host());
}

bool hasSettable(MacContext& mac, DeviceID device, AudioInputProperty property) {
    auto audio = hardware(mac);
    // A property whose settable state cannot be read counts as not settable.
    return audio.hasProperty(device, property) && audio.isSettable(device, property).value_or(false);
}

std::filesystem::path levelsFile() {
    return AppPaths::support() / "mic-levels.json";
}

std::map<std::string, double> loadLevels() {
    try {
        // A missing file, bad JSON or a non-object gives an empty map, and so does anything thrown
        // while decoding, through the catch below.
        const auto text = readWholeFile(levelsFile());
        if (!text) {
            return {};
        }
        const auto json = jsoncodec::parse<nlohmann::json>(*text);
        if (!json || !json->is_object()) {
            return {};
        }
        std::map<std::string, double> levels;
        for (const auto& [key, value] : json->items()) {
            levels[key] = jsoncodec::decode<double>(value);
        }
        return levels;
    } catch (...) {
        return {};
    }
}

void saveLevels(const std::map<std::string, double>& levels) {
    try {
        std::error_code ignored;
        std::filesystem::create_directories(AppPaths::support(), ignored);
        nlohmann::json json = nlohmann::json::object();
        for (const auto& [key, value] : levels) {
            json[key] = value;
        }
        // When the JSON cannot be dumped, the file is left as it was.
        if (const auto text = jsoncodec::dumpStrict(json)) {
            writeFileAtomically(levelsFile(), *text);
        }
    } catch (...) {
        // The device is changed all the same; unmuting then falls back to the default level.
    }
}

void writeVolume(MacContext& mac, DeviceID device, double level) {
    if (!hardware(mac).set(device, AudioInputProperty::volume, static_cast<float>(level))) {
        throw StageError::failed("The microphone wouldn't mute");
    }
}

} // namespace

std::vector<DeviceID> allDevices(MacContext& mac) {
    return hardware(mac).devices().value_or(std::vector<DeviceID>{});
}

std::optional<DeviceID> defaultInput(MacContext& mac) {
    const auto device = hardware(mac).defaultInputDevice();
    // Device id 0 is treated as no default input.
    if (!device || *device == 0) {
        return std::nullopt;
    }
    return device;
}

std::optional<std::string> uid(MacContext& mac, DeviceID device) {
    auto text = hardware(mac).deviceUID(device);
    if (!text || text->empty()) {
        return std::nullopt;
    }
    return text;
}

std::optional<float> volume(MacContext& mac, DeviceID device) {
    auto audio = hardware(mac);
    if (!audio.hasProperty(device, AudioInputProperty::volume)) {
        return std::nullopt;
    }
    const auto value = audio.get(device, AudioInputProperty::volume);
    return value ? std::optional<float>(static_cast<float>(*value)) : std::nullopt;
}

std::optional<bool> isMuted(MacContext& mac, DeviceID device) {
    if (hasSettable(mac, device, AudioInputProperty::mute)) {
        const auto value = hardware(mac).get(device, AudioInputProperty::mute);
        // Any non-zero mute value reads as muted.
        return value ? std::optional<bool>(static_cast<std::uint32_t>(*value) != 0) : std::nullopt;
    }
    const auto level = volume(mac, device);
    // Example: a volume of 0.0005 reads as muted, while 0.01 does not.
    return level ? std::optional<bool>(*level < 0.001f) : std::nullopt;
}

void setMuted(MacContext& mac, DeviceID device, bool muted, const std::string& uid) {
    if (hasSettable(mac, device, AudioInputProperty::mute)) {
        if (!hardware(mac).set(device, AudioInputProperty::mute, muted ? 1 : 0)) {
            throw StageError::failed("The microphone wouldn't mute");
        }
        return;
    }
    if (!hasSettable(mac, device, AudioInputProperty::volume)) {
        throw StageError::failed("This microphone can't be muted");
    }
    // Levels are reloaded from the file on each call, so entries kept for other devices survive
    // each save.
    auto levels = loadLevels();
    if (muted) {
        // Kept before the device changes: a crash in between must not lose the level.
        const auto current = volume(mac, device);
        // Example: a volume of 0.6 is kept as 0.6 under this uid; an unreadable volume is kept as
        // 0.75.
        levels[uid] = current ? static_cast<double>(*current) : restoredLevel;
        saveLevels(levels);
        writeVolume(mac, device, 0);
        return;
    }
    // Forgotten only once the level is back, so a failed unmute can be tried again.
    const auto saved = levels.find(uid);
    // Example: with 0.6 kept, the volume returns to 0.6; with nothing kept, it goes to 0.75. If
    // writeVolume throws, the erase and save below are skipped.
    writeVolume(mac, device, saved == levels.end() ? restoredLevel : saved->second);
    levels.erase(uid);
    saveLevels(levels);
}

bool inUse(MacContext& mac) {
    const auto device = defaultInput(mac);
    if (!device) {
        return false;
    }
    const auto running = hardware(mac).isRunningSomewhere(*device);
    // A running state that cannot be read counts as not in use.
    return running && *running != 0;
}

} // namespace corvelane::Mic
