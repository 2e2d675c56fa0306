/*
 * Answers CoreGraphics display queries and configuration transactions from the host state's
 * display records. Queries that can fail pass through Host::enter first, and a matching injected
 * fault makes them answer absent or false. A configuration is a plain list gathered by
 * configureDisplay and applied all at once by completeConfiguration inside host_.change, after
 * which settleDisplays resizes the frames and moves stranded windows. Sizes come through
 * displayBounds and effectiveMode, so a for-this-app-only mode shows in bounds and screens.
 */
#include "Platform/Host/DisplayServices.hpp"

#include <unistd.h>

namespace platform::host {

// Offline displays are left out; the order is the state's.
std::optional<std::vector<std::uint32_t>> DisplayServices::onlineDisplays() {
    if (host_.enter(HostCall::onlineDisplays)) {
        return std::nullopt;
    }
    std::vector<std::uint32_t> ids;
    for (const auto& display : host_.state().displays) {
        if (display.online) {
            ids.push_back(display.id);
        }
    }
    return ids;
}

// Never calls enter, so it cannot be faulted; the first online record in state order is the main
// one.
std::uint32_t DisplayServices::mainDisplayID() {
    for (const auto& display : host_.state().displays) {
        if (display.online) {
            return display.id;
        }
    }
    return 0;
}

// An unknown id gives an empty rectangle; an offline display still answers its bounds.
base::Rect DisplayServices::bounds(std::uint32_t display) {
    const DisplayRecord* record = host_.state().display(display);
    return record == nullptr ? base::Rect{} : displayBounds(*record);
}

// The detail is the display id in decimal, so a fault can target one display; an offline display
// answers absent.
std::optional<std::vector<DisplayMode>> DisplayServices::allModes(std::uint32_t display) {
    if (host_.enter(HostCall::displayModes, std::to_string(display))) {
        return std::nullopt;
    }
    const DisplayRecord* record = host_.state().display(display);
    if (record == nullptr || !record->online) {
        return std::nullopt;
    }
    return record->modes;
}

// A mode set for this app only wins over the lasting mode.
std::optional<DisplayMode> DisplayServices::currentMode(std::uint32_t display) {
    if (host_.enter(HostCall::displayCurrentMode, std::to_string(display))) {
        return std::nullopt;
    }
    const DisplayRecord* record = host_.state().display(display);
    if (record == nullptr || !record->online) {
        return std::nullopt;
    }
    return effectiveMode(*record);
}

// Only checks for a fault; nothing in the state is reserved until completion.
std::optional<DisplayConfiguration> DisplayServices::beginConfiguration() {
    if (host_.enter(HostCall::beginConfiguration)) {
        return std::nullopt;
    }
    return DisplayConfiguration{};
}

// The mode is not checked here; completeConfiguration rejects a mode id the display does not list.
bool DisplayServices::configureDisplay(DisplayConfiguration& configuration, std::uint32_t display,
                                       const DisplayMode& mode) {
    if (host_.enter(HostCall::configureDisplay, std::to_string(display))) {
        return false;
    }
    configuration.modes.emplace_back(display, mode.ioModeID);
    return true;
}

// Two entries for one display are both applied, so the later one wins.
bool DisplayServices::completeConfiguration(const DisplayConfiguration& configuration,
                                            ConfigureOption option) {
    if (host_.enter(HostCall::completeConfiguration)) {
        return false;
    }
    // One bad entry makes the result false, but the other entries are still applied.
    bool done = true;
    host_.change([&](HostState& state) {
        for (const auto& [id, modeID] : configuration.modes) {
            DisplayRecord* display = state.display(id);
            if (display == nullptr || !display->online || !modeWithID(*display, modeID)) {
                done = false;
                continue;
            }
            // forSession and permanently are handled alike: any app-only mode is dropped and the
            // lasting mode set.
            if (option == ConfigureOption::forAppOnly) {
                // The pid records which process the mode belongs to.
                display->appMode = AppDisplayMode{static_cast<std::int32_t>(::getpid()), modeID};
            } else {
                display->appMode.reset();
                display->currentModeID = modeID;
            }
        }
    });
    return done;
}

// A fault gives an empty list, which looks the same as having no online display.
std::vector<Screen> DisplayServices::screens() {
    if (host_.enter(HostCall::screens)) {
        return {};
    }
    std::vector<Screen> screens;
    const auto displays = host_.state().displays; // bounds() may reload the state
    for (const auto& display : displays) {
        if (!display.online) {
            continue;
        }
        screens.push_back({display.hasScreenNumber ? std::optional<std::uint32_t>(display.id) : std::nullopt,
                           bounds(display.id), display.backingScale});
    }
    return screens;
}

} // namespace platform::host
