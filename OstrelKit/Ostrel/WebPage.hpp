#pragma once

#include "Platform/Runtime/Process.hpp"

#include <functional>
#include <string>
#include <vector>

namespace ostrel {

using StartDetached =
    std::function<platform::runtime::DetachedStart(const std::string&, const std::vector<std::string>&)>;

// Opens an http or https address that names a host in the default browser ("Open Download
// Page"); any other text is refused. The address goes to xdg-open as one argument, never through
// a shell.
bool openWebPage(const std::string& address, const StartDetached& start = platform::runtime::startDetached);

} // namespace ostrel
