#pragma once

#include "Platform/Runtime/DesktopEntry.hpp"
#include "Platform/Runtime/XdgPaths.hpp"

#include <string>

namespace platform::runtime {

// Makes the app the opener of links with `scheme`, as the Mac does for the schemes a bundle
// declares: its desktop entry in <data home>/applications lists x-scheme-handler/<scheme>, and
// <config home>/mimeapps.list names it the default unless the user already chose an opener.
// False when a file could not be written.
bool registerUrlScheme(const XdgPaths& paths, const std::string& bundleIdentifier, DesktopEntry entry,
                       const std::string& scheme);

// mimeapps.list with `desktopFile` as the default for `mimeType`, unless one is set already:
// every other line is kept as it is.
std::string withDefaultApplication(const std::string& mimeApps, const std::string& mimeType,
                                   const std::string& desktopFile);

} // namespace platform::runtime
