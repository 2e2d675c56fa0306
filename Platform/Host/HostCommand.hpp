#pragma once

#include "Platform/Host/Host.hpp"

#include <ostream>
#include <string>
#include <vector>

namespace platform::host {

// The corvelane-host command over a host: list the state, add or remove foreign windows,
// change settings by hand, run, quit, hide and activate apps, add and remove shortcuts.
// Gives the exit status: 0 done, 1 no such thing, 2 bad arguments (with the usage).
int runHostCommand(Host& host, const std::vector<std::string>& arguments, std::ostream& out,
                   std::ostream& err);

} // namespace platform::host
