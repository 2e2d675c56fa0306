#pragma once

#include "CorvelaneCore/Effects/Vocabulary.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvelane {

// The one-click switches. The order is the catalogue order everywhere (menus, hotkey ids).
enum class SwitchKind {
    hideDesktopIcons,
    hideDock,
    hideOtherApps,
    tidyMenuBar,
    backdrop,
    darkMode,
    doNotDisturb,
    keepAwake,
    muteAlerts,
    muteMic,
    spotlight,
    lockKeyboard,
    screenSaver,
};

inline constexpr std::array<SwitchKind, 13> allSwitchKinds{
    SwitchKind::hideDesktopIcons, SwitchKind::hideDock, SwitchKind::hideOtherApps, SwitchKind::tidyMenuBar,
    SwitchKind::backdrop,         SwitchKind::darkMode, SwitchKind::doNotDisturb,  SwitchKind::keepAwake,
    SwitchKind::muteAlerts,       SwitchKind::muteMic,  SwitchKind::spotlight,     SwitchKind::lockKeyboard,
    SwitchKind::screenSaver,
};

// The raw values in declaration order (the JSON form).
constexpr std::array<std::string_view, 13> rawValues(SwitchKind) {
    return {"hideDesktopIcons", "hideDock",     "hideOtherApps", "tidyMenuBar", "backdrop",
            "darkMode",         "doNotDisturb", "keepAwake",     "muteAlerts",  "muteMic",
            "spotlight",        "lockKeyboard", "screenSaver"};
}
std::string_view title(SwitchKind kind);
std::string_view symbol(SwitchKind kind);
std::string_view note(SwitchKind kind);
// An action does something once and holds nothing.
bool isAction(SwitchKind kind);
const std::vector<SwitchKind>& defaultPinnedSwitches();

} // namespace corvelane
