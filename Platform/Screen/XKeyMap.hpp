#pragma once

// The X keyboard as the Mac would see it: X key symbols to Mac virtual key codes (US layout
// positions), and the X modifier state to the Mac's modifier flags (Super is command, Alt option).

#include <cstdint>
#include <optional>
#include <vector>

struct xcb_connection_t;

namespace platform::screen {

// What one X key is on a Mac keyboard.
struct MacKey {
    enum class Kind { key, modifier, systemKey };
    Kind kind = Kind::key;
    std::uint16_t keyCode = 0;      // kind key
    std::uint64_t modifierFlag = 0; // kind modifier: the flag it holds
};

// The Mac key for an X key symbol (the unshifted one of its key); absent for keys the Mac lacks.
std::optional<MacKey> macKeyForKeysym(std::uint32_t keysym);
// The Mac's modifier flags for an X event's state mask.
std::uint64_t macModifierFlags(std::uint16_t state);

// An X server's keyboard mapping: key codes to their key symbols.
class XKeyboardMapping {
public:
    XKeyboardMapping() = default;
    // The mapping of the X server on the other end of `connection` (empty when it cannot be read).
    static XKeyboardMapping read(xcb_connection_t* connection);
    XKeyboardMapping(std::uint8_t firstKeycode, std::uint8_t symbolsPerKeycode,
                     std::vector<std::uint32_t> symbols)
        : first_(firstKeycode), perKeycode_(symbolsPerKeycode), symbols_(std::move(symbols)) {}

    // The key's unshifted symbol; 0 when none.
    std::uint32_t keysym(std::uint8_t keycode) const;
    // The first key code that types `keysym` unshifted.
    std::optional<std::uint8_t> keycode(std::uint32_t keysym) const;

private:
    std::uint8_t first_ = 0;
    std::uint8_t perKeycode_ = 0;
    std::vector<std::uint32_t> symbols_;
};

} // namespace platform::screen
