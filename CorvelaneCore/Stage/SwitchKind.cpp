/*
 * Maps each SwitchKind to its menu title, symbol name, help note and default pinning through one
 * table indexed by the enum's value. The default pinned list is built once from that table in
 * catalogue order.
 */
#include "CorvelaneCore/Stage/SwitchKind.hpp"

#include <cstddef>

namespace corvelane {

namespace {

struct Row {
    std::string_view title;
    std::string_view symbol;
    std::string_view note;
    bool pinned;
};

// Rows must stay in the enum's declaration order and match its 13 cases, because row() indexes by
// the enum value.
constexpr std::array<Row, 13> rows{{
    {"Hide Desktop Icons", "menubar.dock.rectangle",
     "Covers the icons with your wallpaper. Finder isn't touched.", true},
    {"Hide Dock", "dock.rectangle", "Turns on Dock hiding via System Events.", true},
    {"Hide Other Apps", "eye.slash", "Hides every app except the one in front.", true},
    {"Tidy Menu Bar", "menubar.rectangle", "Pushes the icons left of Corvelane's divider out of sight.",
     false},
    {"Backdrop", "rectangle.inset.filled", "Fills the space behind the front window.", false},
    {"Dark Mode", "circle.lefthalf.filled", "Switches the whole Mac to Dark Mode via System Events.", true},
    {"Do Not Disturb", "moon.fill", "Runs your two Corvelane shortcuts.", true},
    {"Keep Awake", "cup.and.saucer.fill", "Stops idle sleep, screen included.", true},
    {"Mute Alert Sounds", "bell.slash.fill", "Sets the alert volume to zero.", false},
    {"Mute Microphone", "mic.slash.fill", "Mutes the current input device.", true},
    {"Pointer Spotlight", "smallcircle.filled.circle", "Dims everything except a circle around the pointer.",
     true},
    {"Lock Keyboard", "keyboard", "Swallows every key so you can wipe it. Click Done to unlock.", false},
    {"Screen Saver Now", "sparkles.tv", "Starts the screen saver right away.", false},
}};

const Row& row(SwitchKind kind) {
    return rows[static_cast<std::size_t>(kind)];
}

} // namespace

std::string_view title(SwitchKind kind) {
    return row(kind).title;
}

std::string_view symbol(SwitchKind kind) {
    return row(kind).symbol;
}

std::string_view note(SwitchKind kind) {
    return row(kind).note;
}

// Only the screen saver is an action. SwitchBoard::turnOn runs it once and claims nothing for it.
bool isAction(SwitchKind kind) {
    return kind == SwitchKind::screenSaver;
}

const std::vector<SwitchKind>& defaultPinnedSwitches() {
    // Built on first use and then shared. With the table as it is, eight kinds are pinned, from
    // hideDesktopIcons through spotlight.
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
