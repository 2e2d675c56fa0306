#pragma once

#include "Platform/Host/Host.hpp"
#include "Platform/Host/HostState.hpp"

#include <string>

namespace corvelane {

// The app's name, as the Mac lists and shows it.
inline constexpr const char* appName = "Corvelane";

// Lists this process among the Mac's running apps as the app `bundleIdentifier`, in place of any
// record of it there was: a regular app (with a Dock icon) or a menu-bar app (accessory). The
// record goes when the process ends.
void listAsRunningApp(platform::host::Host& host, const std::string& bundleIdentifier,
                      platform::host::ActivationPolicy policy);

} // namespace corvelane
