#pragma once

#include "CorvelaneCore/Support/RawValue.hpp"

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

std::string_view rawValue(EffectKind kind);
template <>
std::optional<EffectKind> fromRaw<EffectKind>(std::string_view text);
// The name shown to people ("Hide the Dock").
std::string_view title(EffectKind kind);
// System settings stay in force when the process dies; holds and overlays end with it.
bool outlivesApp(EffectKind kind);

template <class J>
void to_json(J& j, EffectKind kind) {
    j = std::string(rawValue(kind));
}

template <class J>
void from_json(const J& j, EffectKind& kind) {
    kind = jsoncodec::decodeRaw<EffectKind>(j);
}

} // namespace corvelane
