#pragma once

#include "Platform/Runtime/IpcClient.hpp"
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

// The one sentence that says why the message cannot be sent.
std::string refusal(const platform::runtime::IpcMessage& message);

// Hands the message to the instance whose runtime folder lies in `runtimeBase`.
platform::runtime::IpcDelivery deliver(const platform::runtime::IpcMessage& message,
                                       const std::filesystem::path& runtimeBase);
// The exit status of the message's delivery, after saying on standard error what went wrong.
int exitStatus(const platform::runtime::IpcMessage& message, platform::runtime::IpcDelivery delivery);
// deliver() then exitStatus().
int send(const platform::runtime::IpcMessage& message, const std::filesystem::path& runtimeBase);

} // namespace corvelane::CueClient
