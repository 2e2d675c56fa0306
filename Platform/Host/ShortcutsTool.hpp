#pragma once

#include "Platform/Host/Host.hpp"

#include <ostream>
#include <string>
#include <vector>

namespace platform::host {

// The `shortcuts` command-line tool over the host's shortcuts: "list" prints one name a line;
// "run <name> [--output-path <file>] [--output-type <type>]" runs one, writing what it outputs
// to the file (or standard output). Gives the exit status.
int runShortcutsTool(Host& host, const std::vector<std::string>& arguments, std::ostream& out,
                     std::ostream& err);

// What a shortcut outputs when it reports the Focus that was on before it ran.
inline constexpr std::string_view doNotDisturbFocusName = "Do Not Disturb";

} // namespace platform::host
