#pragma once

#include "Platform/Host/HostState.hpp"

#include <cstdint>

namespace platform::host {

// Which app is active, as the workspace keeps it: the front app, and the order in which the apps
// were last active.

// Which of its windows an app that is made active brings in front of the other apps' windows of
// their level.
enum class BringForward {
    // All of them: the app activated, its Dock icon clicked, the app before it quitting or hiding.
    allWindows,
    // None: whoever activates it orders what it shows (a window clicked, this app making itself
    // active, which brings only its key window forward), or it shows none (a click on the desktop
    // activates Finder and leaves its windows where they are).
    noWindows,
};

// Makes a running app the active one, unhidden and the most recently active, and brings its
// windows forward as asked (also when it already is the active app); false (nothing changes) when
// `pid` is no running app.
bool activateApp(HostState& state, std::int32_t pid, BringForward windows = BringForward::allWindows);

// What the workspace does when the active app quits or hides: unless a running app that is not
// hidden is active, it activates the regular app that runs, is not hidden and was active most
// recently (apps never active after them, in the workspace's order); Finder, unhidden, when none is
// left. Without Finder no app is active. The app activated brings all its windows forward.
void keepAnAppActive(HostState& state);

} // namespace platform::host
