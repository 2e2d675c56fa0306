#pragma once

// Key events as the Mac delivers them: virtual key codes and modifier flags (settings files
// store these codes, so every host speaks them; the X11 host translates its key symbols).

#include <cstdint>
#include <optional>
#include <string>

namespace platform::ui {

// Mac virtual key codes (ANSI layout positions).
namespace KeyCode {
constexpr std::uint16_t a = 0, s = 1, d = 2, f = 3, h = 4, g = 5, z = 6, x = 7, c = 8, v = 9, b = 11, q = 12,
                        w = 13, e = 14, r = 15, y = 16, t = 17, o = 31, u = 32, i = 34, p = 35, l = 37,
                        j = 38, k = 40, n = 45, m = 46;
constexpr std::uint16_t digit1 = 18, digit2 = 19, digit3 = 20, digit4 = 21, digit6 = 22, digit5 = 23,
                        digit9 = 25, digit7 = 26, digit8 = 28, digit0 = 29;
constexpr std::uint16_t equal = 24, minus = 27, rightBracket = 30, leftBracket = 33, quote = 39,
                        semicolon = 41, backslash = 42, comma = 43, slash = 44, period = 47, grave = 50;
constexpr std::uint16_t returnKey = 36, keypadEnter = 76, tab = 48, space = 49, deleteKey = 51, escape = 53,
                        forwardDelete = 117, home = 115, end = 119, pageUp = 116, pageDown = 121,
                        leftArrow = 123, rightArrow = 124, downArrow = 125, upArrow = 126;
constexpr std::uint16_t f1 = 122, f2 = 120, f3 = 99, f4 = 118, f5 = 96, f6 = 97, f7 = 98, f8 = 100, f9 = 101,
                        f10 = 109, f11 = 103, f12 = 111, f13 = 105, f14 = 107, f15 = 113;
// Not a Mac code: text typed through a driver that no key of the layout produces.
constexpr std::uint16_t none = 0xFFFF;
} // namespace KeyCode

// The Mac's modifier flag bits (device-independent part).
namespace ModifierFlags {
constexpr std::uint64_t capsLock = 1u << 16, shift = 1u << 17, control = 1u << 18, option = 1u << 19,
                        command = 1u << 20, numericPad = 1u << 21, function = 1u << 23;
} // namespace ModifierFlags

struct KeyEvent {
    std::uint16_t keyCode = KeyCode::none;
    std::uint64_t modifierFlags = 0;
    std::string characters;                  // what the key types with its modifiers
    std::string charactersIgnoringModifiers; // what it types without them

    bool has(std::uint64_t flag) const { return (modifierFlags & flag) == flag; }

    // The event a key of the US layout makes with these modifiers (shift picks the upper character;
    // special keys carry the Mac's control or function-key characters).
    static KeyEvent key(std::uint16_t keyCode, std::uint64_t modifiers = 0);
    // The event that types one character (one UTF-8 code point) on the US layout; a character no key
    // makes has the key code `none` and the character itself.
    static KeyEvent typing(const std::string& character);
};

} // namespace platform::ui
