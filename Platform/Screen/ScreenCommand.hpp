#pragma once

#include "Platform/Host/HostCommand.hpp"

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace platform::screen {

// corvelane-host's commands that act on the emulated screen as a person would: screenshot,
// pointer, click, drag, key, screens, trust. Screenshots, clicks, drags and keys go to the running
// app over its socket in `appFolder` (its private runtime folder); with no app running a screenshot
// is drawn here without the app's windows, a click or drag lands on the other apps' windows and
// status items, and a key goes to the front app. Exit status as runHostCommand's.
bool isScreenCommand(std::string_view command);
std::string_view screenCommandUsage();
int runScreenCommand(const host::HostSource& host, const std::vector<std::string>& arguments,
                     const std::optional<std::filesystem::path>& appFolder, std::ostream& out,
                     std::ostream& err, std::string_view usage);

} // namespace platform::screen
