#pragma once

#include "Platform/Host/HostState.hpp"

#include <cstdint>

namespace platform::host {

// Which app is active, as the workspace keeps it: the front app, and the order in which the apps
// were last active.

// Makes a running app the active one, unhidden and the most recently active; false (nothing
// changes) when `pid` is no running app.
bool activateApp(HostState& state, std::int32_t pid);

// What the workspace does when the active app quits or hides: unless a running app that is not
// hidden is active, it activates the regular app that runs, is not hidden and was active most
// recently (apps never active after them, in the workspace's order); Finder, unhidden, when none is
// left. Without Finder no app is active.
void keepAnAppActive(HostState& state);

} // namespace platform::host
