/*
 * Lists displays and their modes, picks the mode matching a resolution preset, and switches a
 * display to a mode by id. mode and set each read the mode list from the host again, so an id
 * taken from mode is checked afresh in set before use.
 */
#include "Corvelane/RealSystem/Displays.hpp"

#include "CorvelaneCore/Effects/StageError.hpp"
#include "Platform/Host/DisplayServices.hpp"

#include <algorithm>
#include <cmath>

namespace corvelane::Displays {

namespace {

using platform::host::DisplayServices;

bool isHiDPI(const DisplayMode& mode) {
    // Fewer points than pixels means each point covers several pixels, e.g. 1440 points wide over
    // 2880 pixels.
    return mode.width < mode.pixelWidth;
}

} // namespace

std::vector<std::uint32_t> online(MacContext& mac) {
    return DisplayServices(mac.host()).onlineDisplays().value_or(std::vector<std::uint32_t>{});
}

std::vector<DisplayMode> modes(MacContext& mac, std::uint32_t display) {
    return DisplayServices(mac.host()).allModes(display).value_or(std::vector<DisplayMode>{});
}

std::optional<DisplayMode> mode(MacContext& mac, const ResolutionPreset& preset, std::uint32_t display) {
    const auto current = DisplayServices(mac.host()).currentMode(display);
    std::vector<DisplayMode> candidates;
    for (const auto& candidate : modes(mac, display)) {
        if (candidate.width == preset.width && candidate.height == preset.height &&
            candidate.usableForDesktop) {
            candidates.push_back(candidate);
        }
    }
    // Example: with the current mode at 59.94 Hz, a 60 Hz candidate (0.06 away) sorts before a 30
    // Hz one (29.94 away).
    const double target = current ? current->refreshRate : 60;
    // stable_sort keeps the host's order among candidates that are equal on both keys.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [target](const DisplayMode& a, const DisplayMode& b) {
                         // Any HiDPI candidate sorts before any non-HiDPI one, whatever their
                         // refresh rates.
                         if (isHiDPI(a) != isHiDPI(b)) {
                             return isHiDPI(a);
                         }
                         return std::abs(a.refreshRate - target) < std::abs(b.refreshRate - target);
                     });
    if (candidates.empty()) {
        return std::nullopt;
    }
    return candidates.front();
}

void set(MacContext& mac, std::uint32_t display, std::int32_t modeID) {
    const auto all = modes(mac, display);
    // The id is looked up in a fresh list, so a mode that vanished since it was chosen fails here,
    // before any configuration begins.
    const auto found =
        std::find_if(all.begin(), all.end(), [modeID](const DisplayMode& m) { return m.ioModeID == modeID; });
    if (found == all.end()) {
        throw StageError::failed("That display mode is gone");
    }
    DisplayServices services(mac.host());
    // Without a configuration nothing can be changed, so the display is reported busy.
    auto configuration = services.beginConfiguration();
    if (!configuration) {
        throw StageError::failed("Display busy");
    }
    // A mode the configuration did not take would complete as a change that never happened.
    if (!services.configureDisplay(*configuration, display, *found) ||
        !services.completeConfiguration(*configuration, platform::host::ConfigureOption::forAppOnly)) {
        throw StageError::failed("The display refused that resolution");
    }
}

} // namespace corvelane::Displays
