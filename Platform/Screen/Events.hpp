#pragma once

// Input events as Quartz describes them to event taps (CGEvent), with the Mac's type numbers.

#include "Platform/Screen/Screen.hpp"

#include <cstdint>
#include <string>

namespace platform::screen {

enum class CGEventType : std::uint32_t {
    null = 0,
    leftMouseDown = 1,
    leftMouseUp = 2,
    rightMouseDown = 3,
    rightMouseUp = 4,
    mouseMoved = 5,
    leftMouseDragged = 6,
    rightMouseDragged = 7,
    keyDown = 10,
    keyUp = 11,
    flagsChanged = 12,
    // The media, brightness and volume keys (NX_SYSDEFINED).
    systemDefined = 14,
    scrollWheel = 22,
    tapDisabledByTimeout = 0xFFFFFFFE,
    tapDisabledByUserInput = 0xFFFFFFFF,
};

// CGEventMaskBit.
constexpr std::uint64_t eventMaskBit(CGEventType type) {
    return std::uint64_t{1} << static_cast<std::uint32_t>(type);
}

struct CGEvent {
    CGEventType type = CGEventType::null;
    // Where the pointer is, in the displays' space.
    Point location;
    // Key events: the Mac virtual key code and what the key types.
    std::uint16_t keyCode = 0;
    std::string characters;
    // The modifier flags held (ui::ModifierFlags bits).
    std::uint64_t flags = 0;
};

} // namespace platform::screen
