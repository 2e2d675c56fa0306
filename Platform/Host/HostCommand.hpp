#pragma once

#include "Platform/Host/Host.hpp"

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace platform::host {

// The host a command acts on, opened only when the command needs the state (so that printing
// the usage creates no state file).
using HostSource = std::function<std::shared_ptr<Host>()>;

// The lines of the usage that describe these commands.
std::string_view hostCommandUsage();

// The corvelane-host command over a host: list the state, add or remove foreign windows,
// add other apps' status items, change settings by hand, run, quit, hide and activate apps, add
// and remove shortcuts.
// Gives the exit status: 0 done, 1 no such thing, 2 bad arguments (with `usage`).
int runHostCommand(const HostSource& host, const std::vector<std::string>& arguments, std::ostream& out,
                   std::ostream& err, std::string_view usage);

} // namespace platform::host
