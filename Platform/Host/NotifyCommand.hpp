#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace platform::host {

// corvelane-host's `notify <name> [<object>]`: posts a distributed notification, as any process
// on the Mac may, to the running app listening in `appFolder` (its private runtime folder). With
// no app running nobody observes it, which is no error. Exit status as runHostCommand's.
bool isNotifyCommand(std::string_view command);
std::string_view notifyCommandUsage();
int runNotifyCommand(const std::vector<std::string>& arguments, const std::filesystem::path& appFolder,
                     std::ostream& err, std::string_view usage);

} // namespace platform::host
