#pragma once

#include "Platform/Runtime/IpcMessage.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace platform::runtime {

enum class IpcDelivery {
    sent,       // handed to the live instance
    notRunning, // no instance listens in that folder
    refused,    // the message cannot be sent as one well-formed line
    failed,     // the folder is not private, or the socket failed
};

// Sends one message to the instance whose runtime folder is `folder`.
IpcDelivery sendIpcMessage(const std::filesystem::path& folder, const IpcMessage& message);

struct IpcReply {
    IpcDelivery delivery = IpcDelivery::failed;
    // The instance's one-line answer, when it gave one before closing or within the time-out.
    std::optional<std::string> answer;
};

// Sends one message and waits up to `timeout` seconds for the instance's answer.
IpcReply requestIpcReply(const std::filesystem::path& folder, const IpcMessage& message, double timeout);

} // namespace platform::runtime
