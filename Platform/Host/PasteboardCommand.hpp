#pragma once

#include "Platform/Host/HostCommand.hpp"

#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace platform::host {

// corvelane-host's `pbcopy` and `pbpaste`, as a Mac has them: pbcopy puts all of `in`, byte for
// byte, on the emulated Mac's general pasteboard as its text; pbpaste writes the text there to
// `out` as it is (nothing when it holds none). Exit status as runHostCommand's; input that is not
// UTF-8 is refused and leaves the pasteboard as it was.
bool isPasteboardCommand(std::string_view command);
std::string_view pasteboardCommandUsage();
int runPasteboardCommand(const HostSource& host, const std::vector<std::string>& arguments, std::istream& in,
                         std::ostream& out, std::ostream& err, std::string_view usage);

} // namespace platform::host
