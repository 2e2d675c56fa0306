#pragma once

#include "Platform/Host/FrameConstraint.hpp"
#include "Platform/Host/HostState.hpp"
#include "Platform/UI/Color.hpp"

#include <string>
#include <string_view>

namespace platform::screen {

using host::dockAutohides;
using host::dockBundleID;
using host::finderBundleID;

// What the host's settings make the screen look like.
ui::ColorScheme appearanceOf(const host::HostState& state);
// The app whose name the menu bar shows: the front app, else Finder as on a Mac.
std::string frontAppName(const host::HostState& state);

} // namespace platform::screen
