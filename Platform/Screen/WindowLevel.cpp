#include "Platform/Screen/WindowLevel.hpp"

#include <array>
#include <limits>

namespace platform::screen {

namespace {

constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();

// Indexed by the key's number.
constexpr std::array<std::int32_t, 21> levels = {
    lowest,      // base
    lowest + 5,  // minimum
    lowest + 25, // desktop
    -20,         // backstop menu
    WindowLevel::normal,
    WindowLevel::floating,
    3, // torn-off menu
    WindowLevel::dock,
    WindowLevel::mainMenu,
    WindowLevel::status,
    WindowLevel::modalPanel,
    WindowLevel::popUpMenu,
    500, // dragging
    WindowLevel::screenSaver,
    highest - 16, // maximum
    102,          // overlay
    200,          // help
    19,           // utility
    lowest + 45,  // desktop icon
    highest - 17, // cursor
    1500,         // assistive technology high
};

} // namespace

std::int32_t windowLevelForKey(WindowLevelKey key) {
    return levels[static_cast<std::size_t>(key)];
}

} // namespace platform::screen
