#pragma once

// The numbers the Mac's window server orders windows by, and the window attributes that go with
// them, with the Mac's own values so that code written against AppKit reads the same here.

#include <cstdint>

namespace platform::screen {

// The keys of CGWindowLevelForKey, with their numbers.
enum class WindowLevelKey : std::int32_t {
    base = 0,
    minimum = 1,
    desktop = 2,
    backstopMenu = 3,
    normal = 4,
    floating = 5,
    tornOffMenu = 6,
    dock = 7,
    mainMenu = 8,
    status = 9,
    modalPanel = 10,
    popUpMenu = 11,
    dragging = 12,
    screenSaver = 13,
    maximum = 14,
    overlay = 15,
    help = 16,
    utility = 17,
    desktopIcon = 18,
    cursor = 19,
    assistiveTechHigh = 20,
};

// CGWindowLevelForKey: the level a key stands for.
std::int32_t windowLevelForKey(WindowLevelKey key);

// The levels AppKit names (NSWindow.Level).
namespace WindowLevel {
constexpr std::int32_t normal = 0, floating = 3, modalPanel = 8, dock = 20, mainMenu = 24, status = 25,
                       popUpMenu = 101, screenSaver = 1000;
} // namespace WindowLevel

// NSWindow.CollectionBehavior bits.
namespace CollectionBehavior {
constexpr std::uint64_t canJoinAllSpaces = 1u << 0, moveToActiveSpace = 1u << 1, managed = 1u << 2,
                        transient = 1u << 3, stationary = 1u << 4, participatesInCycle = 1u << 5,
                        ignoresCycle = 1u << 6, fullScreenPrimary = 1u << 7, fullScreenAuxiliary = 1u << 8,
                        fullScreenNone = 1u << 9;
} // namespace CollectionBehavior

// NSWindow.StyleMask bits.
namespace StyleMask {
constexpr std::uint64_t borderless = 0, titled = 1u << 0, closable = 1u << 1, miniaturizable = 1u << 2,
                        resizable = 1u << 3, utilityWindow = 1u << 4, nonactivatingPanel = 1u << 7,
                        fullSizeContentView = 1u << 15;
} // namespace StyleMask

// NSWindow.SharingType: whether screen sharing and recording see the window.
enum class SharingType { none = 0, readOnly = 1, readWrite = 2 };

// NSWindow.OrderingMode.
enum class OrderingMode { below = -1, out = 0, above = 1 };

} // namespace platform::screen
