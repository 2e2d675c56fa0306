#pragma once

#include "Platform/Runtime/IpcMessage.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvelane::CueClient {

// The bundle identifier that names the live instance's runtime folder.
inline constexpr std::string_view bundleIdentifier = "app.ostrel.corvelane";

// The message when the command line makes this process a client of the live instance:
// `corvelane://…` (scheme in any case) alone, or `--cue` with at most one word. Absent otherwise.
std::optional<platform::runtime::IpcMessage> request(const std::vector<std::string>& arguments);

// Sends the message to the instance whose runtime folder lies in `runtimeBase` (absent when
// $XDG_RUNTIME_DIR is unset), says on standard error what went wrong, and gives the exit status.
int send(const platform::runtime::IpcMessage& message,
         const std::optional<std::filesystem::path>& runtimeBase);

} // namespace corvelane::CueClient
