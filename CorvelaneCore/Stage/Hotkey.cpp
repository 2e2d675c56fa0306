#include "CorvelaneCore/Stage/Hotkey.hpp"

namespace corvelane {

Hotkey Hotkey::defaultStage() {
    return Hotkey{1, control | option | cmd, "S"};
}

std::string Hotkey::display() const {
    std::string text;
    if (modifiers & control) {
        text += "⌃";
    }
    if (modifiers & option) {
        text += "⌥";
    }
    if (modifiers & shift) {
        text += "⇧";
    }
    if (modifiers & cmd) {
        text += "⌘";
    }
    return text + key;
}

bool Hotkey::isUsable() const {
    return (modifiers & (control | option | cmd)) != 0 || key.starts_with('F');
}

} // namespace corvelane

std::size_t std::hash<corvelane::Hotkey>::operator()(const corvelane::Hotkey& hotkey) const noexcept {
    std::size_t seed = std::hash<std::string>{}(hotkey.key);
    seed ^= (static_cast<std::size_t>(hotkey.keyCode) << 32 | hotkey.modifiers) + 0x9e3779b97f4a7c15ULL +
            (seed << 6) + (seed >> 2);
    return seed;
}
