/*
 * Converts stage settings to and from the pretty-printed JSON text of a settings file, and loads,
 * checks and saves that file. Decoding parses the text once, then reads each top-level key through
 * readKey. A key that fails to decode keeps its default and clears a shared "whole" flag instead
 * of failing the load. decode and load ignore that flag, while isDamaged uses it to tell whether
 * the file needs setting aside. Encoding builds one JSON object from every field and turns any
 * failure to write it faithfully into an absent result, which save hands on to saveEncoded.
 */
#include "CorvelaneCore/Stage/SettingsFile.hpp"

#include "CorvelaneCore/Effects/Vocabulary.hpp"
#include "Foundation/DamagedFile.hpp"

#include <exception>
#include <utility>

namespace corvelane::SettingsFile {

namespace {

using Json = nlohmann::json;

// Reads one top-level key; anything wrong with it leaves the default in place and the file
// counted as damaged.
template <class Read>
void readKey(const Json& object, const char* key, bool& whole, Read read) {
    // A missing key and a JSON null are treated alike: the default stays and `whole` is not
    // touched.
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return;
    }
    // `read` assigns only after its decode returns, so a throw leaves the field exactly as it was.
    try {
        read(*found);
    } catch (const std::exception&) {
        whole = false;
    }
}

// One bad entry empties the whole table.
std::map<std::string, SwitchPrefs> decodeSwitches(const Json& j) {
    jsoncodec::expectObject(j, "switches");
    std::map<std::string, SwitchPrefs> table;
    for (const auto& [name, value] : j.items()) {
        // Names are kept as the stored strings, whatever they are, and encodeJson writes every
        // entry back out. A name that is no SwitchKind raw value therefore survives a load and
        // save unchanged.
        table.emplace(name, jsoncodec::decode<SwitchPrefs>(value));
    }
    return table;
}

// Writes every field, defaults included, so a saved file has each key. The two optional fields go
// through putOptional, which is how a cleared hotkey is left out.
Json encodeJson(const StageSettings& s) {
    Json j = Json::object();
    jsoncodec::put(j, "autoStart", s.autoStart);
    jsoncodec::put(j, "detection", s.detection);
    jsoncodec::put(j, "plan", s.plan);
    jsoncodec::put(j, "countdown", s.countdown);
    jsoncodec::putOptional(j, "timeLimitMinutes", s.timeLimitMinutes);
    jsoncodec::put(j, "showTimerInMenuBar", s.showTimerInMenuBar);
    j["keepVisible"] = Json(s.keepVisible);
    jsoncodec::put(j, "backdropStyle", s.backdropStyle);
    jsoncodec::put(j, "spotlightRadius", s.spotlightRadius);
    jsoncodec::put(j, "spotlightDim", s.spotlightDim);
    // Mirrors decodeSwitches: one object keyed by switch name, each value encoded on its own.
    Json switches = Json::object();
    for (const auto& [name, prefs] : s.switches) {
        switches[name] = jsoncodec::encode<Json>(prefs);
    }
    j["switches"] = std::move(switches);
    jsoncodec::putOptional(j, "stageHotkey", s.stageHotkey);
    jsoncodec::put(j, "focusOnShortcut", s.focusOnShortcut);
    jsoncodec::put(j, "focusOffShortcut", s.focusOffShortcut);
    jsoncodec::put(j, "launchAtLogin", s.launchAtLogin);
    jsoncodec::put(j, "menuBarDivider", s.menuBarDivider);
    return j;
}

// The settings the text holds and whether every key of it could be read, or nothing when it is
// not a JSON object.
std::optional<std::pair<StageSettings, bool>> decodeReporting(std::string_view text) {
    // A parse failure, and valid JSON that is no object such as an array or a number, both give
    // nothing; load then falls back to the defaults.
    const auto parsed = jsoncodec::parse<Json>(text);
    if (!parsed || !parsed->is_object()) {
        return std::nullopt;
    }
    const Json& j = *parsed;
    // Starts from the defaults, so each absent key leaves its default in place.
    StageSettings s;
    bool whole = true;
    readKey(j, "autoStart", whole, [&](const Json& v) { s.autoStart = jsoncodec::decode<bool>(v); });
    readKey(j, "detection", whole,
            [&](const Json& v) { s.detection = jsoncodec::decode<DetectionOptions>(v); });
    readKey(j, "plan", whole, [&](const Json& v) { s.plan = jsoncodec::decode<StagePlan>(v); });
    readKey(j, "countdown", whole, [&](const Json& v) { s.countdown = jsoncodec::decode<bool>(v); });
    // The two optional keys fall back to absent, not to their defaults: a hotkey the user
    // cleared is saved by leaving the key out.
    s.timeLimitMinutes.reset();
    readKey(j, "timeLimitMinutes", whole,
            [&](const Json& v) { s.timeLimitMinutes = jsoncodec::decode<std::int64_t>(v); });
    readKey(j, "showTimerInMenuBar", whole,
            [&](const Json& v) { s.showTimerInMenuBar = jsoncodec::decode<bool>(v); });
    readKey(j, "keepVisible", whole,
            [&](const Json& v) { s.keepVisible = jsoncodec::decode<std::vector<std::string>>(v); });
    readKey(j, "backdropStyle", whole, [&](const Json& v) { s.backdropStyle = decodeBackdropStyle(v); });
    readKey(j, "spotlightRadius", whole,
            [&](const Json& v) { s.spotlightRadius = jsoncodec::decode<double>(v); });
    readKey(j, "spotlightDim", whole, [&](const Json& v) { s.spotlightDim = jsoncodec::decode<double>(v); });
    readKey(j, "switches", whole, [&](const Json& v) { s.switches = decodeSwitches(v); });
    s.stageHotkey.reset();
    readKey(j, "stageHotkey", whole, [&](const Json& v) { s.stageHotkey = jsoncodec::decode<Hotkey>(v); });
    readKey(j, "focusOnShortcut", whole,
            [&](const Json& v) { s.focusOnShortcut = jsoncodec::decode<std::string>(v); });
    readKey(j, "focusOffShortcut", whole,
            [&](const Json& v) { s.focusOffShortcut = jsoncodec::decode<std::string>(v); });
    readKey(j, "launchAtLogin", whole, [&](const Json& v) { s.launchAtLogin = jsoncodec::decode<bool>(v); });
    readKey(j, "menuBarDivider", whole,
            [&](const Json& v) { s.menuBarDivider = jsoncodec::decode<bool>(v); });
    // Example: `{"countdown": false, "plan": null}` gives the defaults with countdown off and
    // `whole` still true, because the null plan is skipped like a missing key.
    return std::pair{s, whole};
}

} // namespace

// Drops the `whole` flag, so a file with bad keys still gives settings, with those keys at their
// defaults.
std::optional<StageSettings> decode(std::string_view text) {
    const auto decoded = decodeReporting(text);
    return decoded ? std::optional(decoded->first) : std::nullopt;
}

namespace {

// What load gives for the file's text, or for no file.
StageSettings fromText(const std::optional<std::string>& text) {
    // Both a missing or unreadable file and text that decode rejects end in a default
    // StageSettings.
    return text ? decode(*text).value_or(StageSettings()) : StageSettings();
}

} // namespace

std::optional<std::string> encode(const StageSettings& settings) {
    try {
        // Indents by 2. Any exception from dumping becomes nothing, which save passes on to
        // saveEncoded unchanged.
        return jsoncodec::dumpStrict(encodeJson(settings), 2);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

StageSettings load(const std::optional<std::filesystem::path>& location) {
    // No location reads nothing, which gives the defaults.
    return fromText(location ? readWholeFile(*location) : std::nullopt);
}

StageSettings load(const base::FileAt& file) {
    return fromText(readWholeFile(file));
}

bool isDamaged(const base::FileAt& file) {
    // The predicate counts text as sound only when it is a JSON object and every key in it
    // decoded.
    return base::isDamagedStateFile(file, [](std::string_view text) {
        const auto decoded = decodeReporting(text);
        return decoded && decoded->second;
    });
}

bool save(const StageSettings& settings, const std::optional<std::filesystem::path>& location) {
    // With no location this returns true without encoding or writing anything.
    return !location || saveEncoded(*location, encode(settings));
}

} // namespace corvelane::SettingsFile
