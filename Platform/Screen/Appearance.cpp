/*
 * Maps the host's global interface-style preference to a colour scheme, and names the menu bar's
 * app, falling back to Finder when there is no front app or it has ended.
 */
#include "Platform/Screen/Appearance.hpp"

namespace platform::screen {

ui::ColorScheme appearanceOf(const host::HostState& state) {
    const auto style = state.preference(host::globalDomain, "AppleInterfaceStyle");
    return style && *style == "Dark" ? ui::ColorScheme::dark : ui::ColorScheme::light;
}

std::string frontAppName(const host::HostState& state) {
    if (state.frontPID) {
        if (const auto* app = state.app(*state.frontPID); app && !app->terminated) {
            // A live front app with no name yields an empty string, not Finder.
            return app->name.value_or("");
        }
    }
    return "Finder";
}

} // namespace platform::screen
