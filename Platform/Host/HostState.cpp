/*
 * Builds the emulated Mac's starting state, looks up and adds records in it, edits its
 * preferences, drops what belonged to real processes that have ended, and converts the whole state
 * to and from JSON. `fresh` fills a HostState directly with a fixed set of apps, windows, one
 * display, audio devices, status items and hot keys. `forgetEndedProcesses` asks the system about
 * each owner pid once, removes the dead ones' records, then hands off to `keepAnAppActive` and
 * `settleDisplays` with the display bounds taken before anything was removed. `encodeState` and
 * `decodeState` mirror each other field by field: optional fields and zero counters are left out
 * on write and read back as absent or zero, so files lacking them still decode, while a missing
 * required member fails with base::DecodeError.
 */
#include "Platform/Host/HostState.hpp"

#include "Foundation/JsonCodec.hpp"
#include "Platform/Host/ActiveApp.hpp"
#include "Platform/Host/DisplayBounds.hpp"
#include "Platform/Host/WindowOrder.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <map>

namespace platform::host {

using base::DecodeError;
using Json = nlohmann::json;
namespace codec = base::jsoncodec;

namespace {

// Writes x, y, width, height in that order, which decodeRect reads back by position; the Dock's
// window, for example, becomes [0, 1368, 2560, 72].
Json encodeRect(const base::Rect& rect) {
    return Json::array({rect.origin.x, rect.origin.y, rect.size.width, rect.size.height});
}

// Any length other than four throws, so [1, 2, 3] is rejected rather than given a default size.
base::Rect decodeRect(const Json& j) {
    const auto parts = codec::decode<std::vector<double>>(j);
    if (parts.size() != 4) {
        throw DecodeError("rectangle: expected [x, y, width, height]");
    }
    return base::Rect(parts[0], parts[1], parts[2], parts[3]);
}

// A missing key and an explicit null both mean no rectangle, which matches the writers that leave
// the key out; any other value must decode as a full rectangle or decoding throws.
std::optional<base::Rect> optionalRect(const Json& j, std::string_view key) {
    const auto found = j.find(std::string(key));
    if (found == j.end() || found->is_null()) {
        return std::nullopt;
    }
    return decodeRect(*found);
}

// One member that must be there, of any type.
const Json& member(const Json& j, std::string_view key) {
    const auto found = j.find(std::string(key));
    if (found == j.end()) {
        throw DecodeError("missing \"" + std::string(key) + "\"");
    }
    return *found;
}

// Keeps the vector's order in the array, which matters for lists whose order carries meaning
// (windows front to back, status items right to left); an empty vector gives [] rather than null.
template <class T, class Encode>
Json encodeList(const std::vector<T>& items, Encode encode) {
    Json list = Json::array();
    for (const auto& item : items) {
        list.push_back(encode(item));
    }
    return list;
}

// The key must be present (member throws otherwise) and hold an array whose every element is an
// object; the key is passed to the checks so an error names the list. Items come back in file
// order.
template <class T, class Decode>
std::vector<T> decodeList(const Json& j, std::string_view key, Decode decode) {
    std::vector<T> items;
    for (const auto& item : codec::expectArray(member(j, key), key)) {
        codec::expectObject(item, key);
        items.push_back(decode(item));
    }
    return items;
}

Json encodeProperty(const AudioProperty& property) {
    return Json{{"exists", property.exists}, {"settable", property.settable}, {"value", property.value}};
}

// Unlike most record fields, all three parts of a property are required, so a device written
// without either property fails to decode.
AudioProperty decodeProperty(const Json& j, std::string_view key) {
    const Json& property = member(j, key);
    return {.exists = codec::required<bool>(property, "exists"),
            .settable = codec::required<bool>(property, "settable"),
            .value = codec::required<double>(property, "value")};
}

// Pixel size is point size times scale: mode(2, 1920, 1080, 2, 60) gives 3840×2160 pixels. Every
// mode built here is usable for the desktop.
DisplayMode mode(std::int32_t id, std::int64_t width, std::int64_t height, int scale, double refresh) {
    return {id, width, height, width * scale, height * scale, refresh, true};
}

} // namespace

HostState HostState::fresh(std::optional<std::string> desktopPicture) {
    HostState state;
    const auto app = [&](std::int32_t pid, std::string_view bundle, const char* name,
                         ActivationPolicy policy) {
        // Each starting app is visible, not terminated, accepts hide requests and is emulated
        // (realProcess false), so forgetEndedProcesses never removes it.
        state.apps.push_back({pid, std::string(bundle), std::string(name), false, policy, false, false});
    };
    app(emulatedPID::finder, finderBundleID, "Finder", ActivationPolicy::regular);
    app(emulatedPID::dock, dockBundleID, "Dock", ActivationPolicy::prohibited);
    app(emulatedPID::systemEvents, systemEventsBundleID, "System Events", ActivationPolicy::prohibited);
    app(emulatedPID::safari, "com.apple.Safari", "Safari", ActivationPolicy::regular);
    app(emulatedPID::mail, "com.apple.mail", "Mail", ActivationPolicy::regular);
    app(emulatedPID::slack, "com.tinyspeck.slackmacgap", "Slack", ActivationPolicy::regular);
    // Last active in the order their windows lie, Safari in front.
    for (const std::int32_t pid :
         {emulatedPID::finder, emulatedPID::slack, emulatedPID::mail, emulatedPID::safari}) {
        // Dock and System Events are never activated here, so only the four listed apps carry an
        // activation.
        activateApp(state, pid);
    }

    const auto window = [&](std::int32_t pid, const char* owner, std::int64_t layer, base::Rect bounds) {
        // Numbers come from nextWindowNumber (1000 by default) in call order, so the Dock gets
        // 1000, Safari 1001, up to Finder 1004. The records are pushed directly rather than
        // through addWindow, so the vector keeps exactly this front-to-back order.
        state.windows.push_back({state.nextWindowNumber++, pid, std::string(owner), layer, bounds, 1.0});
    };
    // The Dock's strip lies along the bottom edge of the 2560×1440 display: 1368 + 72 = 1440.
    window(emulatedPID::dock, "Dock", 20, base::Rect(0, 1368, 2560, 72));
    window(emulatedPID::safari, "Safari", 0, base::Rect(120, 80, 1400, 1000));
    window(emulatedPID::mail, "Mail", 0, base::Rect(300, 160, 1200, 900));
    window(emulatedPID::slack, "Slack", 0, base::Rect(600, 200, 1100, 860));
    window(emulatedPID::finder, "Finder", 0, base::Rect(900, 400, 800, 500));

    DisplayRecord display;
    display.id = 1;
    display.frame = base::Rect(0, 0, 2560, 1440);
    display.backingScale = 1;
    // Modes 2 and 4 are scaled modes whose pixel size is twice their point size; the rest are at
    // scale 1.
    display.modes = {mode(1, 2560, 1440, 1, 60), mode(2, 1920, 1080, 2, 60), mode(3, 1920, 1080, 1, 60),
                     mode(4, 1280, 720, 2, 60),  mode(5, 1280, 720, 1, 60),  mode(6, 1440, 900, 1, 60)};
    // Starts in mode 1 (2560×1440 at scale 1), which agrees with the frame and the backing scale
    // of 1 set above.
    display.currentModeID = 1;
    display.desktopPicture = std::move(desktopPicture);
    state.displays.push_back(display);

    AudioDeviceRecord mic;
    mic.id = 73;
    mic.uid = "BuiltInMicrophoneDevice";
    mic.name = "Built-in Microphone";
    // Each property is {exists, settable, value}: mute is present, settable and off (0), and
    // volume is present at 0.8. The speakers below keep the defaults, so both of their input
    // properties are missing.
    mic.inputMute = {true, true, 0};
    mic.inputVolume = {true, true, 0.8};
    state.audioDevices.push_back(mic);
    AudioDeviceRecord speakers;
    speakers.id = 80;
    speakers.uid = "BuiltInSpeakerDevice";
    speakers.name = "Built-in Speakers";
    state.audioDevices.push_back(speakers);
    // The default input is the microphone, by its id 73.
    state.defaultInput = 73;

    state.cameras.push_back({90, "FaceTime HD Camera", false});
    // Goes through setPreference, which creates the Dock's domain object on first use.
    state.setPreference(dockDomain, "autohide", Json(false));
    // The global domain exists but is empty, so preference() finds it and gives no value for any
    // key.
    state.preferences[std::string(globalDomain)] = Json::object();
    state.automation[std::string(systemEventsBundleID)] = AutomationGrant::notAsked;

    const auto item = [&](const char* owner, const char* symbol) {
        // System items have no owner pid, an empty title, id 0 and no frame; being emulated, they
        // outlive every real process.
        state.statusItems.push_back({std::nullopt, owner, std::string(symbol), "", 0, false});
    };
    item("Spotlight", "magnifyingglass");
    item("Control Center", "wifi");
    // Modifiers use the Carbon mask from HostState.hpp: 256 is command, 768 is command plus shift.
    // Signature and id stay 0.
    const auto hotKey = [&](const char* owner, std::uint32_t keyCode, std::uint32_t modifiers) {
        state.hotKeys.push_back({keyCode, modifiers, std::nullopt, owner, 0, 0, false});
    };
    hotKey("Spotlight", 49, 256);  // ⌘Space
    hotKey("Screenshot", 20, 768); // ⇧⌘3
    hotKey("Screenshot", 21, 768); // ⇧⌘4
    hotKey("Screenshot", 23, 768); // ⇧⌘5
    return state;
}

// Linear search by pid; the first match wins, and null means none. The pointer is into the vector,
// so any later push_back or erase on apps can leave it dangling.
const AppRecord* HostState::app(std::int32_t pid) const {
    const auto found = std::find_if(apps.begin(), apps.end(), [pid](const auto& a) { return a.pid == pid; });
    return found == apps.end() ? nullptr : &*found;
}
AppRecord* HostState::app(std::int32_t pid) {
    // The non-const overload reuses the const search; the cast only removes the const that
    // std::as_const added to a non-const object.
    return const_cast<AppRecord*>(std::as_const(*this).app(pid));
}
const DisplayRecord* HostState::display(std::uint32_t id) const {
    const auto found =
        std::find_if(displays.begin(), displays.end(), [id](const auto& d) { return d.id == id; });
    return found == displays.end() ? nullptr : &*found;
}
DisplayRecord* HostState::display(std::uint32_t id) {
    return const_cast<DisplayRecord*>(std::as_const(*this).display(id));
}
const AudioDeviceRecord* HostState::audioDevice(std::uint32_t id) const {
    const auto found =
        std::find_if(audioDevices.begin(), audioDevices.end(), [id](const auto& d) { return d.id == id; });
    return found == audioDevices.end() ? nullptr : &*found;
}
AudioDeviceRecord* HostState::audioDevice(std::uint32_t id) {
    return const_cast<AudioDeviceRecord*>(std::as_const(*this).audioDevice(id));
}
// Exact name match; with duplicate names only the first one is found.
const Shortcut* HostState::shortcut(std::string_view name) const {
    const auto found =
        std::find_if(shortcuts.begin(), shortcuts.end(), [name](const auto& s) { return s.name == name; });
    return found == shortcuts.end() ? nullptr : &*found;
}

std::int32_t HostState::launchApp(std::string bundleID, std::string name, ActivationPolicy policy) {
    // Past the other emulated apps' pids; a real process's pid says nothing of them.
    std::int32_t pid = emulatedPID::firstLaunched;
    // Only emulated apps count. With the fresh apps the highest is slack (first + 505), so pid
    // stays firstLaunched (first + 600); a second launch then gets first + 601. A real process's
    // pid lies below emulatedPID::first and could never raise it anyway.
    for (const auto& app : apps) {
        if (!app.realProcess) {
            pid = std::max(pid, app.pid + 1);
        }
    }
    // The new app is visible, not terminated and has never been activated; frontPID is left alone,
    // so launching does not bring it to the front.
    apps.push_back({pid, std::move(bundleID), std::move(name), false, policy, false, false});
    return pid;
}

std::int64_t HostState::addWindow(WindowRecord window) {
    // Any number the caller set is replaced, so window numbers keep increasing and are never
    // reused.
    window.number = nextWindowNumber++;
    // placeWindow decides the slot; with front placement the window goes ahead of the others of
    // its own layer, as addWindow's declaration describes.
    placeWindow(windows, window, WindowPlacement::front);
    return window.number;
}

std::optional<Json> HostState::preference(std::string_view domain, std::string_view key) const {
    const auto found = preferences.find(std::string(domain));
    // A domain that exists but holds something other than an object counts as missing, like an
    // absent domain.
    if (found == preferences.end() || !found->is_object()) {
        return std::nullopt;
    }
    const auto value = found->find(std::string(key));
    if (value == found->end()) {
        return std::nullopt;
    }
    return *value;
}

void HostState::setPreference(std::string_view domain, std::string_view key, std::optional<Json> value) {
    // operator[] creates the domain if it is missing, so even removing a key from an unknown
    // domain leaves an empty domain object behind; a domain holding a non-object is replaced, and
    // its old value is lost.
    Json& object = preferences[std::string(domain)];
    if (!object.is_object()) {
        object = Json::object();
    }
    if (value) {
        object[std::string(key)] = std::move(*value);
    } else {
        object.erase(std::string(key));
    }
}

bool processIsAlive(std::int32_t pid) {
    // Signal 0 only checks whether the pid exists. EPERM means it exists but belongs to someone
    // else, so it still counts as alive. Pids of zero or below are rejected first, because kill()
    // treats them as process groups.
    if (pid <= 0 || (::kill(pid, 0) != 0 && errno != EPERM)) {
        return false;
    }
    // A killed process that its parent has not reaped yet still answers kill(), and its lock is
    // already free for the next copy to start: its state in /proc says it has ended.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    // An unreadable stat file gives an empty read, so the process is taken as alive.
    if (!std::getline(stat, line)) {
        return true; // no /proc to ask: kill() is all we know
    }
    // "pid (name) state …", where the name may hold spaces and parentheses.
    const auto end = line.rfind(')');
    const char state = end != std::string::npos && end + 2 < line.size() ? line[end + 2] : '?';
    // Z is a zombie not yet reaped and X is a process already dead; every other state means it
    // runs.
    return state != 'Z' && state != 'X';
}

void HostState::forgetEndedProcesses() {
    // Most records belong to one or two processes: ask about each process once.
    std::map<std::int32_t, bool> alive;
    const auto isAlive = [&alive](std::int32_t pid) {
        // The false placeholder is replaced at once when the pid is new; try_emplace leaves an
        // existing answer untouched.
        const auto [found, isNew] = alive.try_emplace(pid, false);
        if (isNew) {
            found->second = processIsAlive(pid);
        }
        return found->second;
    };
    const auto ended = [&](const auto& entry) {
        // Only records of real processes are checked. A real record without an owner pid checks
        // pid 0, which processIsAlive reports as not alive, so that record is dropped.
        return entry.realProcess && !isAlive(entry.ownerPID.value_or(0));
    };
    // Taken before anything is removed, so settleDisplays can compare it with the bounds after a
    // for-this-app-only mode ends.
    const auto boundsBefore = onlineBounds(*this);
    // Apps are checked by their own pid, not an owner pid.
    std::erase_if(apps, [&](const auto& app) { return app.realProcess && !isAlive(app.pid); });
    std::erase_if(windows, ended);
    // Runs after the dead apps and their windows are gone, so the next active app is chosen only
    // among apps still present.
    keepAnAppActive(*this);
    // erase_if gives the count removed; item frames are cleared only when an item actually went.
    if (std::erase_if(statusItems, ended) > 0) {
        // The other items moved, or nothing draws the bar any more (the app that did has ended):
        // their frames are unknown until a running app lays the bar out again.
        for (auto& item : statusItems) {
            if (!item.realProcess) {
                item.frame.reset();
            }
        }
    }
    std::erase_if(hotKeys, ended);
    // Power assertions have no realProcess flag, so every assertion's owner pid is checked.
    std::erase_if(powerAssertions, [&](const auto& assertion) { return !isAlive(assertion.ownerPID); });
    for (auto& display : displays) {
        // Like assertions, an app mode is checked by its owner pid alone; clearing it makes the
        // display fall back to currentModeID.
        if (display.appMode && !isAlive(display.appMode->ownerPID)) {
            display.appMode.reset();
        }
    }
    // A display the ended process had switched goes back to its lasting mode.
    settleDisplays(*this, boundsBefore);
}

Json encodeState(const HostState& state) {
    Json j = Json::object();
    j["version"] = 1;
    j["apps"] = encodeList(state.apps, [](const AppRecord& a) {
        // The flags and the policy are always written; bundleID and name go through putOptional,
        // and decodeState reads those two back as optional.
        Json o{{"pid", a.pid},
               {"hidden", a.hidden},
               {"policy", a.policy},
               {"terminated", a.terminated},
               {"refusesHide", a.refusesHide},
               {"realProcess", a.realProcess}};
        codec::putOptional(o, "bundleID", a.bundleID);
        codec::putOptional(o, "name", a.name);
        // Left out for an app never active, so files from before the order was kept read as before.
        if (a.lastActivation != 0) {
            o["lastActivation"] = a.lastActivation;
        }
        return o;
    });
    codec::putOptional(j, "frontPID", state.frontPID);
    // A zero count is left out, and decodeState reads a missing count as 0, so the round trip
    // keeps the same value.
    if (state.activations != 0) {
        j["activations"] = state.activations;
    }
    j["windows"] = encodeList(state.windows, [](const WindowRecord& w) {
        Json o{{"number", w.number}};
        codec::putOptional(o, "ownerPID", w.ownerPID);
        codec::putOptional(o, "ownerName", w.ownerName);
        codec::putOptional(o, "layer", w.layer);
        if (w.bounds) {
            o["bounds"] = encodeRect(*w.bounds);
        }
        codec::putOptional(o, "alpha", w.alpha);
        // Windows always write realProcess, although decodeState accepts it as missing (false).
        o["realProcess"] = w.realProcess;
        // Left out when false, so the files of windows that take clicks read as before.
        if (w.ignoresMouseEvents) {
            o["ignoresMouseEvents"] = true;
        }
        return o;
    });
    // Required on decode, so new window numbers continue from where the saved state stopped.
    j["nextWindowNumber"] = state.nextWindowNumber;
    j["displays"] = encodeList(state.displays, [](const DisplayRecord& d) {
        Json o{{"id", d.id},
               {"frame", encodeRect(d.frame)},
               {"backingScale", d.backingScale},
               {"online", d.online},
               {"hasScreenNumber", d.hasScreenNumber}};
        o["modes"] = encodeList(d.modes, [](const DisplayMode& m) {
            return Json{{"ioModeID", m.ioModeID},
                        {"width", m.width},
                        {"height", m.height},
                        {"pixelWidth", m.pixelWidth},
                        {"pixelHeight", m.pixelHeight},
                        {"refreshRate", m.refreshRate},
                        {"usableForDesktop", m.usableForDesktop}};
        });
        codec::putOptional(o, "currentModeID", d.currentModeID);
        // Written only while a process's mode is set; decodeState treats an absent key or null as
        // no app mode.
        if (d.appMode) {
            o["appMode"] = Json{{"ownerPID", d.appMode->ownerPID}, {"ioModeID", d.appMode->ioModeID}};
        }
        codec::putOptional(o, "desktopPicture", d.desktopPicture);
        return o;
    });
    j["audioDevices"] = encodeList(state.audioDevices, [](const AudioDeviceRecord& d) {
        Json o{{"id", d.id},
               {"name", d.name},
               {"inputMute", encodeProperty(d.inputMute)},
               {"inputVolume", encodeProperty(d.inputVolume)},
               {"running", d.running}};
        codec::putOptional(o, "uid", d.uid);
        return o;
    });
    codec::putOptional(j, "defaultInput", state.defaultInput);
    j["cameras"] = encodeList(state.cameras, [](const CameraRecord& c) {
        return Json{{"id", c.id}, {"name", c.name}, {"running", c.running}};
    });
    // Written unchanged; decodeState requires this member to be an object.
    j["preferences"] = state.preferences;
    j["alertVolume"] = state.alertVolume;
    // The map becomes an object keyed by target, each grant written as its raw text; decodeState
    // walks those keys.
    j["automation"] = state.automation;
    j["accessibilityTrusted"] = state.accessibilityTrusted;
    j["powerAssertions"] = encodeList(state.powerAssertions, [](const PowerAssertion& p) {
        return Json{
            {"id", p.id}, {"type", p.type}, {"level", p.level}, {"name", p.name}, {"ownerPID", p.ownerPID}};
    });
    j["nextAssertionID"] = state.nextAssertionID;
    j["screenSaverStarts"] = state.screenSaverStarts;
    // A pasteboard never used leaves the file as it was before there was one.
    codec::putOptional(j, "pasteboardText", state.pasteboardText);
    // Zero is left out and read back as 0, like activations.
    if (state.pasteboardChangeCount != 0) {
        j["pasteboardChangeCount"] = state.pasteboardChangeCount;
    }
    j["shortcuts"] = encodeList(state.shortcuts, [](const Shortcut& s) {
        Json o{{"name", s.name}, {"output", s.output}, {"text", s.text}, {"exitStatus", s.exitStatus}};
        // Absent means the shortcut leaves Do Not Disturb alone, so it is written only when set.
        codec::putOptional(o, "setsDoNotDisturb", s.setsDoNotDisturb);
        return o;
    });
    j["doNotDisturb"] = state.doNotDisturb;
    j["statusItems"] = encodeList(state.statusItems, [](const StatusItemRecord& item) {
        Json o{{"ownerName", item.ownerName},
               {"title", item.title},
               {"id", item.id},
               {"realProcess", item.realProcess}};
        codec::putOptional(o, "ownerPID", item.ownerPID);
        codec::putOptional(o, "symbol", item.symbol);
        // Only items that currently show somewhere have a frame to write.
        if (item.frame) {
            o["frame"] = encodeRect(*item.frame);
        }
        codec::putOptional(o, "autosaveName", item.autosaveName);
        return o;
    });
    j["hotKeys"] = encodeList(state.hotKeys, [](const HotKeyRecord& key) {
        Json o{{"keyCode", key.keyCode},
               {"modifiers", key.modifiers},
               {"ownerName", key.ownerName},
               {"signature", key.signature},
               {"id", key.id},
               {"realProcess", key.realProcess}};
        codec::putOptional(o, "ownerPID", key.ownerPID);
        return o;
    });
    // Written as [x, y]; absent means the middle of the main display, so no point is stored for
    // that case.
    if (state.mouseLocation) {
        j["mouseLocation"] = Json::array({state.mouseLocation->x, state.mouseLocation->y});
    }
    // A Mac that never slept leaves the file as it was before it could.
    if (state.asleep) {
        j["asleep"] = true;
    }
    // Zero wakes are left out and read back as 0.
    if (state.wakes != 0) {
        j["wakes"] = state.wakes;
    }
    return j;
}

// Members are read by name, so their order in the file does not matter. Required lists and fields
// must be present, while the fields below with value_or or j.contains may be missing from a file
// written before they existed.
HostState decodeState(const Json& j) {
    codec::expectObject(j, "host state");
    HostState state;
    // realProcess and lastActivation default to false and 0 when missing, matching what
    // encodeState leaves out.
    state.apps = decodeList<AppRecord>(j, "apps", [](const Json& o) {
        return AppRecord{.pid = codec::required<std::int32_t>(o, "pid"),
                         .bundleID = codec::optional<std::string>(o, "bundleID"),
                         .name = codec::optional<std::string>(o, "name"),
                         .hidden = codec::required<bool>(o, "hidden"),
                         .policy = codec::required<ActivationPolicy>(o, "policy"),
                         .terminated = codec::required<bool>(o, "terminated"),
                         .refusesHide = codec::required<bool>(o, "refusesHide"),
                         .realProcess = codec::optional<bool>(o, "realProcess").value_or(false),
                         .lastActivation = codec::optional<std::int64_t>(o, "lastActivation").value_or(0)};
    });
    state.frontPID = codec::optional<std::int32_t>(j, "frontPID");
    state.activations = codec::optional<std::int64_t>(j, "activations").value_or(0);
    state.windows = decodeList<WindowRecord>(j, "windows", [](const Json& o) {
        return WindowRecord{.number = codec::required<std::int64_t>(o, "number"),
                            .ownerPID = codec::optional<std::int32_t>(o, "ownerPID"),
                            .ownerName = codec::optional<std::string>(o, "ownerName"),
                            .layer = codec::optional<std::int64_t>(o, "layer"),
                            .bounds = optionalRect(o, "bounds"),
                            .alpha = codec::optional<double>(o, "alpha"),
                            .realProcess = codec::optional<bool>(o, "realProcess").value_or(false),
                            .ignoresMouseEvents =
                                codec::optional<bool>(o, "ignoresMouseEvents").value_or(false)};
    });
    // Required: without it, new windows could reuse numbers already in the list.
    state.nextWindowNumber = codec::required<std::int64_t>(j, "nextWindowNumber");
    state.displays = decodeList<DisplayRecord>(j, "displays", [](const Json& o) {
        DisplayRecord d;
        d.id = codec::required<std::uint32_t>(o, "id");
        d.frame = decodeRect(member(o, "frame"));
        d.backingScale = codec::required<double>(o, "backingScale");
        d.online = codec::required<bool>(o, "online");
        d.hasScreenNumber = codec::required<bool>(o, "hasScreenNumber");
        d.modes = decodeList<DisplayMode>(o, "modes", [](const Json& m) {
            return DisplayMode{.ioModeID = codec::required<std::int32_t>(m, "ioModeID"),
                               .width = codec::required<std::int64_t>(m, "width"),
                               .height = codec::required<std::int64_t>(m, "height"),
                               .pixelWidth = codec::required<std::int64_t>(m, "pixelWidth"),
                               .pixelHeight = codec::required<std::int64_t>(m, "pixelHeight"),
                               .refreshRate = codec::required<double>(m, "refreshRate"),
                               .usableForDesktop = codec::required<bool>(m, "usableForDesktop")};
        });
        d.currentModeID = codec::optional<std::int32_t>(o, "currentModeID");
        // Absent or null means no app mode; when present, both of its fields are required.
        if (const auto found = o.find("appMode"); found != o.end() && !found->is_null()) {
            d.appMode = AppDisplayMode{.ownerPID = codec::required<std::int32_t>(*found, "ownerPID"),
                                       .ioModeID = codec::required<std::int32_t>(*found, "ioModeID")};
        }
        d.desktopPicture = codec::optional<std::string>(o, "desktopPicture");
        return d;
    });
    state.audioDevices = decodeList<AudioDeviceRecord>(j, "audioDevices", [](const Json& o) {
        return AudioDeviceRecord{.id = codec::required<std::uint32_t>(o, "id"),
                                 .uid = codec::optional<std::string>(o, "uid"),
                                 .name = codec::required<std::string>(o, "name"),
                                 .inputMute = decodeProperty(o, "inputMute"),
                                 .inputVolume = decodeProperty(o, "inputVolume"),
                                 .running = codec::required<bool>(o, "running")};
    });
    state.defaultInput = codec::optional<std::uint32_t>(j, "defaultInput");
    state.cameras = decodeList<CameraRecord>(j, "cameras", [](const Json& o) {
        return CameraRecord{.id = codec::required<std::uint32_t>(o, "id"),
                            .name = codec::required<std::string>(o, "name"),
                            .running = codec::required<bool>(o, "running")};
    });
    // Must be present and be an object; its whole contents are copied in without any per-domain
    // check.
    state.preferences = codec::expectObject(member(j, "preferences"), "preferences");
    state.alertVolume = codec::required<std::int32_t>(j, "alertVolume");
    const Json& automation = codec::expectObject(member(j, "automation"), "automation");
    // Only the keys are used from the iteration; each value is read again by its key through
    // codec::required, so it gets the same enum decoding as the other fields.
    for (const auto& [target, grant] : automation.items()) {
        state.automation[target] = codec::required<AutomationGrant>(automation, target);
    }
    state.accessibilityTrusted = codec::required<bool>(j, "accessibilityTrusted");
    state.powerAssertions = decodeList<PowerAssertion>(j, "powerAssertions", [](const Json& o) {
        return PowerAssertion{.id = codec::required<std::uint32_t>(o, "id"),
                              .type = codec::required<std::string>(o, "type"),
                              .level = codec::required<std::int32_t>(o, "level"),
                              .name = codec::required<std::string>(o, "name"),
                              .ownerPID = codec::required<std::int32_t>(o, "ownerPID")};
    });
    state.nextAssertionID = codec::required<std::uint32_t>(j, "nextAssertionID");
    state.screenSaverStarts = codec::required<std::int64_t>(j, "screenSaverStarts");
    // A file without them (a pasteboard never used) reads as an empty pasteboard.
    state.pasteboardText = codec::optional<std::string>(j, "pasteboardText");
    state.pasteboardChangeCount = codec::optional<std::int64_t>(j, "pasteboardChangeCount").value_or(0);
    state.shortcuts = decodeList<Shortcut>(j, "shortcuts", [](const Json& o) {
        return Shortcut{.name = codec::required<std::string>(o, "name"),
                        .setsDoNotDisturb = codec::optional<bool>(o, "setsDoNotDisturb"),
                        .output = codec::required<ShortcutOutput>(o, "output"),
                        .text = codec::required<std::string>(o, "text"),
                        .exitStatus = codec::required<std::int32_t>(o, "exitStatus")};
    });
    state.doNotDisturb = codec::required<bool>(j, "doNotDisturb");
    // Files written before the menu bar, hot keys and pointer were kept lack these three.
    if (j.contains("statusItems")) {
        state.statusItems = decodeList<StatusItemRecord>(j, "statusItems", [](const Json& o) {
            return StatusItemRecord{.ownerPID = codec::optional<std::int32_t>(o, "ownerPID"),
                                    .ownerName = codec::required<std::string>(o, "ownerName"),
                                    .symbol = codec::optional<std::string>(o, "symbol"),
                                    .title = codec::required<std::string>(o, "title"),
                                    .id = codec::required<std::int64_t>(o, "id"),
                                    .realProcess = codec::required<bool>(o, "realProcess"),
                                    .frame = optionalRect(o, "frame"),
                                    .autosaveName = codec::optional<std::string>(o, "autosaveName")};
        });
    }
    if (j.contains("hotKeys")) {
        state.hotKeys = decodeList<HotKeyRecord>(j, "hotKeys", [](const Json& o) {
            return HotKeyRecord{.keyCode = codec::required<std::uint32_t>(o, "keyCode"),
                                .modifiers = codec::required<std::uint32_t>(o, "modifiers"),
                                .ownerPID = codec::optional<std::int32_t>(o, "ownerPID"),
                                .ownerName = codec::required<std::string>(o, "ownerName"),
                                .signature = codec::required<std::uint32_t>(o, "signature"),
                                .id = codec::required<std::uint32_t>(o, "id"),
                                .realProcess = codec::required<bool>(o, "realProcess")};
        });
    }
    // Absent or null leaves the pointer at its default; an array of any length other than two
    // throws.
    if (const auto found = j.find("mouseLocation"); found != j.end() && !found->is_null()) {
        const auto point = codec::decode<std::vector<double>>(*found);
        if (point.size() != 2) {
            throw DecodeError("mouseLocation: expected [x, y]");
        }
        state.mouseLocation = base::Point{point[0], point[1]};
    }
    // A file without these reads as awake with no wakes, matching what encodeState leaves out.
    state.asleep = codec::optional<bool>(j, "asleep").value_or(false);
    state.wakes = codec::optional<std::int64_t>(j, "wakes").value_or(0);
    return state;
}

} // namespace platform::host
