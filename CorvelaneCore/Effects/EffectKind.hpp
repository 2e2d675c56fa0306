#pragma once

#include "CorvelaneCore/Effects/Vocabulary.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace corvelane {

// The thirteen reversible changes. Declaration order matters: the first seven outlive the app.
enum class EffectKind {
    dockAutohide,
    darkMode,
    alertVolume,
    micMute,
    doNotDisturb,
    appHidden,
    displayMode,
    keepAwake,
    desktopIcons,
    backdrop,
    menuBarTidy,
    spotlight,
    keyboardLock,
};

inline constexpr std::array<EffectKind, 13> allEffectKinds{
    EffectKind::dockAutohide, EffectKind::darkMode,  EffectKind::alertVolume, EffectKind::micMute,
    EffectKind::doNotDisturb, EffectKind::appHidden, EffectKind::displayMode, EffectKind::keepAwake,
    EffectKind::desktopIcons, EffectKind::backdrop,  EffectKind::menuBarTidy, EffectKind::spotlight,
    EffectKind::keyboardLock,
};

// The raw values in declaration order (the JSON form).
constexpr std::array<std::string_view, 13> rawValues(EffectKind) {
    return {"dockAutohide", "darkMode",    "alertVolume", "micMute",      "doNotDisturb",
            "appHidden",    "displayMode", "keepAwake",   "desktopIcons", "backdrop",
            "menuBarTidy",  "spotlight",   "keyboardLock"};
}
// The name shown to people ("Hide the Dock").
std::string_view title(EffectKind kind);
// System settings stay in force when the process dies; holds and overlays end with it.
bool outlivesApp(EffectKind kind);

} // namespace corvelane
