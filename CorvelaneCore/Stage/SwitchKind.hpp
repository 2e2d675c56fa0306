#pragma once

#include "CorvelaneCore/Support/RawValue.hpp"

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

std::string_view rawValue(SwitchKind kind);
// Exact, case-sensitive.
template <>
std::optional<SwitchKind> fromRaw<SwitchKind>(std::string_view text);
std::string_view title(SwitchKind kind);
std::string_view symbol(SwitchKind kind);
std::string_view note(SwitchKind kind);
// An action does something once and holds nothing.
bool isAction(SwitchKind kind);
const std::vector<SwitchKind>& defaultPinnedSwitches();

template <class J>
void to_json(J& j, SwitchKind kind) {
    j = std::string(rawValue(kind));
}

template <class J>
void from_json(const J& j, SwitchKind& kind) {
    kind = jsoncodec::decodeRaw<SwitchKind>(j);
}

} // namespace corvelane
