/*
 * Gives each effect kind its title by indexing a table in declaration order. Decides which kinds
 * outlive the app by their position relative to displayMode.
 */
#include "CorvelaneCore/Effects/EffectKind.hpp"

namespace corvelane {

namespace {

constexpr std::array<std::string_view, 13> titles{
    "Hide the Dock",      "Dark Mode", "Mute alert sounds",    "Mute the microphone",
    "Do Not Disturb",     "Hide app",  "Recording resolution", "Keep the Mac awake",
    "Hide desktop icons", "Backdrop",  "Tidy the menu bar",    "Pointer Spotlight",
    "Lock the keyboard",
};

} // namespace

std::string_view title(EffectKind kind) {
    return titles[static_cast<std::size_t>(kind)];
}

bool outlivesApp(EffectKind kind) {
    // Relies on declaration order: dockAutohide through displayMode, the first seven, pass;
    // keepAwake and every kind after it do not.
    return static_cast<int>(kind) <= static_cast<int>(EffectKind::displayMode);
}

} // namespace corvelane
