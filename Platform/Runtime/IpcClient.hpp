#pragma once

#include "Platform/Runtime/IpcMessage.hpp"

#include <filesystem>

namespace platform::runtime {

enum class IpcDelivery {
    sent,       // handed to the live instance
    notRunning, // no instance listens in that folder
    refused,    // the message cannot be sent as one well-formed line
    failed,     // the folder is not private, or the socket failed
};

// Sends one message to the instance whose runtime folder is `folder`.
IpcDelivery sendIpcMessage(const std::filesystem::path& folder, const IpcMessage& message);

} // namespace platform::runtime
