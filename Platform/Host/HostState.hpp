#pragma once

#include "Foundation/Geometry.hpp"
#include "Foundation/RawValue.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Everything the emulated Mac knows, as plain values. Optional fields stand for entries the real
// frameworks may leave out (a window without bounds, a device without a UID), so that readers
// meet the same gaps here.

namespace platform::host {

// Each enumeration's raw values, in declaration order, are its text in the state file.
enum class ActivationPolicy { regular, accessory, prohibited };

constexpr std::array<std::string_view, 3> rawValues(ActivationPolicy) {
    return {"regular", "accessory", "prohibited"};
}

struct AppRecord {
    std::int32_t pid = 0;
    std::optional<std::string> bundleID;
    std::optional<std::string> name;
    bool hidden = false;
    ActivationPolicy policy = ActivationPolicy::regular;
    bool terminated = false;
    // The app turns down hide and unhide requests (they answer false and change nothing).
    bool refusesHide = false;
    // A real process of this machine (this app): the record goes when the process ends.
    bool realProcess = false;
    // The count of activations when it last became the active app; 0: never.
    std::int64_t lastActivation = 0;
};

// One entry of the window server's on-screen list.
struct WindowRecord {
    std::int64_t number = 0;
    std::optional<std::int32_t> ownerPID;
    std::optional<std::string> ownerName;
    std::optional<std::int64_t> layer;
    std::optional<base::Rect> bounds;
    std::optional<double> alpha;
    // Drawn by a real process of this machine (this app's panels): it goes when that process ends.
    bool realProcess = false;
    // Another app's window that clicks pass through, as a call app's share frame does (this
    // app's own windows answer for themselves).
    bool ignoresMouseEvents = false;
    friend bool operator==(const WindowRecord&, const WindowRecord&) = default;
};

struct DisplayMode {
    std::int32_t ioModeID = 0;
    std::int64_t width = 0; // points
    std::int64_t height = 0;
    std::int64_t pixelWidth = 0;
    std::int64_t pixelHeight = 0;
    double refreshRate = 60;
    bool usableForDesktop = true;
};

// A mode set by one process "for this app only": it ends with that process.
struct AppDisplayMode {
    std::int32_t ownerPID = 0;
    std::int32_t ioModeID = 0;
};

struct DisplayRecord {
    std::uint32_t id = 0;
    // In the displays' space; the host keeps its size that of the mode the display shows.
    base::Rect frame;
    double backingScale = 2;
    bool online = true;
    // Whether the screen's device description carries its display number.
    bool hasScreenNumber = true;
    std::vector<DisplayMode> modes;
    // The lasting mode, and one a process set for itself, which shows while it lasts.
    std::optional<std::int32_t> currentModeID;
    std::optional<AppDisplayMode> appMode;
    std::optional<std::string> desktopPicture;
};

// A CoreAudio property of a device: it may be missing, read-only or settable.
struct AudioProperty {
    bool exists = false;
    bool settable = false;
    double value = 0;
};

struct AudioDeviceRecord {
    std::uint32_t id = 0;
    std::optional<std::string> uid;
    std::string name;
    AudioProperty inputMute;   // 1 = muted
    AudioProperty inputVolume; // 0…1
    bool running = false;      // in use by some process
};

struct CameraRecord {
    std::uint32_t id = 0;
    std::string name;
    bool running = false;
};

enum class AutomationGrant { allowed, denied, notAsked };

constexpr std::array<std::string_view, 3> rawValues(AutomationGrant) {
    return {"allowed", "denied", "notAsked"};
}

// An IOKit power assertion; it ends with the process that holds it.
struct PowerAssertion {
    std::uint32_t id = 0;
    std::string type;
    std::int32_t level = 0;
    std::string name;
    std::int32_t ownerPID = 0;
};

enum class ShortcutOutput { nothing, previousFocus, text };

constexpr std::array<std::string_view, 3> rawValues(ShortcutOutput) {
    return {"nothing", "previousFocus", "text"};
}

// A shortcut of the Shortcuts app, as the `shortcuts` tool runs it.
struct Shortcut {
    std::string name;
    // What it does to Do Not Disturb; absent leaves it alone.
    std::optional<bool> setsDoNotDisturb;
    ShortcutOutput output = ShortcutOutput::nothing;
    std::string text; // printed when output is text
    // Non-zero: the run fails with this exit status.
    std::int32_t exitStatus = 0;
};

// A status item in the menu bar, as the menu bar orders them: another app's (drawn from its
// symbol or title) or this app's (drawn by the process that owns it).
struct StatusItemRecord {
    std::optional<std::int32_t> ownerPID;
    std::string ownerName;
    std::optional<std::string> symbol; // a system symbol name
    std::string title;
    // Tells apart the items of one owner.
    std::int64_t id = 0;
    bool realProcess = false;
    // Where the item shows in the main display's menu bar (the displays' space), kept by the
    // running app, which draws the bar; absent while it shows nowhere or nothing draws the bar.
    std::optional<base::Rect> frame = std::nullopt;
    // The name the item's place is kept under in its app's preferences (StatusItemPlaces.hpp).
    std::optional<std::string> autosaveName = std::nullopt;
    friend bool operator==(const StatusItemRecord&, const StatusItemRecord&) = default;
};

// A registered global hot key (Carbon modifier mask: cmd 256, shift 512, option 2048, control 4096).
struct HotKeyRecord {
    std::uint32_t keyCode = 0;
    std::uint32_t modifiers = 0;
    std::optional<std::int32_t> ownerPID;
    std::string ownerName;
    std::uint32_t signature = 0;
    std::uint32_t id = 0;
    bool realProcess = false;
    friend bool operator==(const HotKeyRecord&, const HotKeyRecord&) = default;
};

struct HostState {
    std::vector<AppRecord> apps; // in the workspace's order
    std::optional<std::int32_t> frontPID;
    // How many times an app became the active one, which orders the apps by when they last were.
    std::int64_t activations = 0;
    std::vector<WindowRecord> windows; // front to back
    std::int64_t nextWindowNumber = 1000;
    std::vector<DisplayRecord> displays; // the first online one is the main display
    std::vector<AudioDeviceRecord> audioDevices;
    std::optional<std::uint32_t> defaultInput;
    std::vector<CameraRecord> cameras;
    // Preference domains: domain name → object of keys.
    nlohmann::json preferences = nlohmann::json::object();
    std::int32_t alertVolume = 75; // 0…100
    std::map<std::string, AutomationGrant> automation;
    bool accessibilityTrusted = false;
    std::vector<PowerAssertion> powerAssertions;
    std::uint32_t nextAssertionID = 1;
    std::int64_t screenSaverStarts = 0;
    // The general pasteboard's plain text (absent once cleared) and how often its contents changed.
    std::optional<std::string> pasteboardText;
    std::int64_t pasteboardChangeCount = 0;
    std::vector<Shortcut> shortcuts;
    bool doNotDisturb = false;
    // The menu bar's status items, right to left; a new one enters at the left end unless its
    // app keeps a place for it (StatusItemPlaces.hpp).
    std::vector<StatusItemRecord> statusItems;
    // The hot keys apps hold; another app's combination is taken for everyone else.
    std::vector<HotKeyRecord> hotKeys;
    // The pointer, in the displays' space; absent: the middle of the main display.
    std::optional<base::Point> mouseLocation;
    // Whether the Mac sleeps, and how many times it has woken (so a process that looks only now
    // and then still sees every wake).
    bool asleep = false;
    std::int64_t wakes = 0;

    // A fresh Mac: Finder, System Events and a few apps with windows, one display with
    // recording modes, a built-in microphone, a camera, light appearance, a visible Dock, the
    // system's status items and the system's hot keys (Spotlight, screenshots). The display shows
    // `desktopPicture` (a file), or names none.
    static HostState fresh(std::optional<std::string> desktopPicture = std::nullopt);

    const AppRecord* app(std::int32_t pid) const;
    AppRecord* app(std::int32_t pid);
    const DisplayRecord* display(std::uint32_t id) const;
    DisplayRecord* display(std::uint32_t id);
    const AudioDeviceRecord* audioDevice(std::uint32_t id) const;
    AudioDeviceRecord* audioDevice(std::uint32_t id);
    const Shortcut* shortcut(std::string_view name) const;
    // Starts an app as the workspace launches one (not hidden, not in front) under the next
    // free pid, and gives that pid.
    std::int32_t launchApp(std::string bundleID, std::string name, ActivationPolicy policy);
    // Puts another app's window on screen in front of the others of its level under the next
    // window number, and gives that number.
    std::int64_t addWindow(WindowRecord window);

    // One preference value, absent when the domain or key is missing.
    std::optional<nlohmann::json> preference(std::string_view domain, std::string_view key) const;
    // Sets (or, with nullopt, removes) one preference value.
    void setPreference(std::string_view domain, std::string_view key, std::optional<nlohmann::json> value);

    // Drops what belonged to real processes that have ended: their app records, windows, status
    // items and hot keys, power assertions and for-this-app-only display modes (windows left off
    // a display that shrinks go onto one; the frames of the status items left are forgotten).
    // When the active app was among them, the workspace activates the next.
    void forgetEndedProcesses();
};

// The preference domain of every application (where the appearance lives).
inline constexpr std::string_view globalDomain = ".GlobalPreferences";
inline constexpr std::string_view dockDomain = "com.apple.dock";
inline constexpr std::string_view finderBundleID = "com.apple.finder";
inline constexpr std::string_view dockBundleID = "com.apple.dock";
inline constexpr std::string_view systemEventsBundleID = "com.apple.systemevents";

// The pids of the fresh Mac's apps and of those launched later. They lie past any pid a Linux
// process can have (pid_max is at most 2^22), so a real process, this app among them, never
// shares one with an emulated app.
namespace emulatedPID {
inline constexpr std::int32_t first = 1 << 22;
inline constexpr std::int32_t finder = first + 401;
inline constexpr std::int32_t dock = first + 402;
inline constexpr std::int32_t systemEvents = first + 403;
inline constexpr std::int32_t safari = first + 503;
inline constexpr std::int32_t mail = first + 504;
inline constexpr std::int32_t slack = first + 505;
inline constexpr std::int32_t firstLaunched = first + 600;
} // namespace emulatedPID

// Whether a process with this id still runs on this machine (one ended but not yet reaped does not).
bool processIsAlive(std::int32_t pid);

nlohmann::json encodeState(const HostState& state);
// Throws base::DecodeError on anything malformed.
HostState decodeState(const nlohmann::json& json);

} // namespace platform::host
