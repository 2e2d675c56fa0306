#include "CorvelaneCore/Stage/SwitchKind.hpp"

#include <cstddef>

namespace corvelane {

namespace {

struct Row {
    std::string_view raw;
    std::string_view title;
    std::string_view symbol;
    std::string_view note;
    bool pinned;
};

constexpr std::array<Row, 13> rows{{
    {"hideDesktopIcons", "Hide Desktop Icons", "menubar.dock.rectangle",
     "Covers the icons with your wallpaper. Finder isn't touched.", true},
    {"hideDock", "Hide Dock", "dock.rectangle", "Turns on Dock hiding via System Events.", true},
    {"hideOtherApps", "Hide Other Apps", "eye.slash", "Hides every app except the one in front.", true},
    {"tidyMenuBar", "Tidy Menu Bar", "menubar.rectangle",
     "Pushes the icons left of Corvelane's divider out of sight.", false},
    {"backdrop", "Backdrop", "rectangle.inset.filled", "Fills the space behind the front window.", false},
    {"darkMode", "Dark Mode", "circle.lefthalf.filled",
     "Switches the whole Mac to Dark Mode via System Events.", true},
    {"doNotDisturb", "Do Not Disturb", "moon.fill", "Runs your two Corvelane shortcuts.", true},
    {"keepAwake", "Keep Awake", "cup.and.saucer.fill", "Stops idle sleep, screen included.", true},
    {"muteAlerts", "Mute Alert Sounds", "bell.slash.fill", "Sets the alert volume to zero.", false},
    {"muteMic", "Mute Microphone", "mic.slash.fill", "Mutes the current input device.", true},
    {"spotlight", "Pointer Spotlight", "smallcircle.filled.circle",
     "Dims everything except a circle around the pointer.", true},
    {"lockKeyboard", "Lock Keyboard", "keyboard",
     "Swallows every key so you can wipe it. Click Done to unlock.", false},
    {"screenSaver", "Screen Saver Now", "sparkles.tv", "Starts the screen saver right away.", false},
}};

const Row& row(SwitchKind kind) {
    return rows[static_cast<std::size_t>(kind)];
}

} // namespace

std::string_view rawValue(SwitchKind kind) {
    return row(kind).raw;
}

template <>
std::optional<SwitchKind> fromRaw<SwitchKind>(std::string_view text) {
    for (SwitchKind kind : allSwitchKinds) {
        if (rawValue(kind) == text) {
            return kind;
        }
    }
    return std::nullopt;
}

std::string_view title(SwitchKind kind) {
    return row(kind).title;
}

std::string_view symbol(SwitchKind kind) {
    return row(kind).symbol;
}

std::string_view note(SwitchKind kind) {
    return row(kind).note;
}

bool isAction(SwitchKind kind) {
    return kind == SwitchKind::screenSaver;
}

const std::vector<SwitchKind>& defaultPinnedSwitches() {
    static const std::vector<SwitchKind> pinned = [] {
        std::vector<SwitchKind> kinds;
        for (SwitchKind kind : allSwitchKinds) {
            if (row(kind).pinned) {
                kinds.push_back(kind);
            }
        }
        return kinds;
    }();
    return pinned;
}

} // namespace corvelane
