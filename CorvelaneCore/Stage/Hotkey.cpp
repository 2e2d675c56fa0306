/*
 * Formats a hotkey's modifiers and key label for display, decides whether a combination may be
 * taken globally, and hashes hotkeys for unordered containers.
 */
#include "CorvelaneCore/Stage/Hotkey.hpp"

#include <charconv>

namespace corvelane {

namespace {

// "F1" … "F20". The letter F alone, "F0", "F05" or "F21" label no function key.
bool isFunctionKey(const std::string& key) {
    // Rejecting a leading '0' keeps out "F05", which from_chars would otherwise read as 5.
    if (key.size() < 2 || key[0] != 'F' || key[1] == '0') {
        return false;
    }
    int number = 0;
    const char* end = key.data() + key.size();
    const auto [stop, error] = std::from_chars(key.data() + 1, end, number);
    // stop == end rejects trailing text such as "F5x".
    return error == std::errc() && stop == end && number >= 1 && number <= 20;
}

} // namespace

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
    // Shift is not in the mask, so shift with a letter is not usable.
    return (modifiers & (control | option | cmd)) != 0 || isFunctionKey(key);
}

} // namespace corvelane

std::size_t std::hash<corvelane::Hotkey>::operator()(const corvelane::Hotkey& hotkey) const noexcept {
    std::size_t seed = std::hash<std::string>{}(hotkey.key);
    // keyCode goes in the high 32 bits and modifiers in the low bits, and both are then mixed into
    // the hash of the key label.
    seed ^= (static_cast<std::size_t>(hotkey.keyCode) << 32 | hotkey.modifiers) + 0x9e3779b97f4a7c15ULL +
            (seed << 6) + (seed >> 2);
    return seed;
}
