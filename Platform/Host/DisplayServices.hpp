#pragma once

#include "Platform/Host/DisplayBounds.hpp"
#include "Platform/Host/Host.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace platform::host {

// How long a completed display configuration lasts.
enum class ConfigureOption { forAppOnly = 0, forSession = 1, permanently = 2 };

// A display configuration between begin and complete.
struct DisplayConfiguration {
    std::vector<std::pair<std::uint32_t, std::int32_t>> modes; // display → mode id
};

// One entry of the app's screen list.
struct Screen {
    std::optional<std::uint32_t> screenNumber; // the device description's "NSScreenNumber"
    base::Rect frame;
    double backingScale = 1;
};

// CoreGraphics displays: the online list, modes, the current mode and configuration transactions.
class DisplayServices {
public:
    explicit DisplayServices(Host& host) : host_(host) {}

    std::optional<std::vector<std::uint32_t>> onlineDisplays();
    // The first online display; 0 when none is online.
    std::uint32_t mainDisplayID();
    // Global coordinates, origin at the top left of the main display; the size follows the mode.
    base::Rect bounds(std::uint32_t display);
    // Every mode, the duplicate low-resolution ones included, in the system's order.
    std::optional<std::vector<DisplayMode>> allModes(std::uint32_t display);
    std::optional<DisplayMode> currentMode(std::uint32_t display);

    std::optional<DisplayConfiguration> beginConfiguration();
    bool configureDisplay(DisplayConfiguration& configuration, std::uint32_t display,
                          const DisplayMode& mode);
    // Applies the configuration; a for-this-app-only change ends with this process.
    bool completeConfiguration(const DisplayConfiguration& configuration, ConfigureOption option);

    // The screens of the app, one per online display, the main one first.
    std::vector<Screen> screens();

private:
    Host& host_;
};

} // namespace platform::host
