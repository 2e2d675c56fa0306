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
using platform::host::Host;

constexpr double restoredLevel = 0.75;

AudioHardware hardware() {
    return AudioHardware(*Host::shared());
}

bool hasSettable(DeviceID device, AudioInputProperty property) {
    auto audio = hardware();
    return audio.hasProperty(device, property) && audio.isSettable(device, property).value_or(false);
}

std::filesystem::path levelsFile() {
    return AppPaths::support() / "mic-levels.json";
}

std::map<std::string, double> loadLevels() {
    try {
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
        if (const auto text = jsoncodec::dumpStrict(json)) {
            writeFileAtomically(levelsFile(), *text);
        }
    } catch (...) {
        // The device is changed all the same; unmuting then falls back to the default level.
    }
}

} // namespace

std::vector<DeviceID> allDevices() {
    return hardware().devices().value_or(std::vector<DeviceID>{});
}

std::optional<DeviceID> defaultInput() {
    const auto device = hardware().defaultInputDevice();
    if (!device || *device == 0) {
        return std::nullopt;
    }
    return device;
}

std::optional<std::string> uid(DeviceID device) {
    auto text = hardware().deviceUID(device);
    if (!text || text->empty()) {
        return std::nullopt;
    }
    return text;
}

std::optional<float> volume(DeviceID device) {
    auto audio = hardware();
    if (!audio.hasProperty(device, AudioInputProperty::volume)) {
        return std::nullopt;
    }
    const auto value = audio.get(device, AudioInputProperty::volume);
    return value ? std::optional<float>(static_cast<float>(*value)) : std::nullopt;
}

std::optional<bool> isMuted(DeviceID device) {
    if (hasSettable(device, AudioInputProperty::mute)) {
        const auto value = hardware().get(device, AudioInputProperty::mute);
        return value ? std::optional<bool>(static_cast<std::uint32_t>(*value) != 0) : std::nullopt;
    }
    const auto level = volume(device);
    return level ? std::optional<bool>(*level < 0.001f) : std::nullopt;
}

void setMuted(DeviceID device, bool muted, const std::string& uid) {
    if (hasSettable(device, AudioInputProperty::mute)) {
        if (!hardware().set(device, AudioInputProperty::mute, muted ? 1 : 0)) {
            throw StageError::failed("The microphone wouldn't mute");
        }
        return;
    }
    if (!hasSettable(device, AudioInputProperty::volume)) {
        throw StageError::failed("This microphone can't be muted");
    }
    auto levels = loadLevels();
    double target = 0;
    if (muted) {
        const auto current = volume(device);
        levels[uid] = current ? static_cast<double>(*current) : restoredLevel;
    } else {
        const auto saved = levels.find(uid);
        target = saved == levels.end() ? restoredLevel : saved->second;
        levels.erase(uid);
    }
    saveLevels(levels);
    if (!hardware().set(device, AudioInputProperty::volume, static_cast<float>(target))) {
        throw StageError::failed("The microphone wouldn't mute");
    }
}

bool inUse() {
    const auto device = defaultInput();
    if (!device) {
        return false;
    }
    const auto running = hardware().isRunningSomewhere(*device);
    return running && *running != 0;
}

} // namespace corvelane::Mic
