#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace ostrel::InstallerScript {

// The POSIX shell script that swaps the staged bundle in once the app has exited. It never
// leaves the installed path empty and always exits 0.
const std::string& text();

// Arguments for /bin/sh: "-c", the script, its name "ostrel-update", the app's process id, the
// staged bundle, the installed bundle, "1" or "0" for relaunching, and the executable's path
// inside the bundle (empty: nothing to relaunch).
std::vector<std::string> arguments(pid_t processId, const std::filesystem::path& staged,
                                   const std::filesystem::path& installed, bool relaunch,
                                   const std::filesystem::path& executableInBundle);

} // namespace ostrel::InstallerScript
