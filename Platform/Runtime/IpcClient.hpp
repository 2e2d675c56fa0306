#pragma once

#include "Foundation/UniqueFd.hpp"
#include "Platform/Runtime/IpcMessage.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace platform::runtime {

enum class IpcDelivery {
    taken,      // the live instance read the line and answered it
    notRunning, // no instance listens in that folder
    refused,    // the message cannot be sent as one well-formed line
    failed,     // the folder is not private, or the line could not be sent whole
    unanswered, // the line went out, but the instance closed the connection without an answer
    timedOut,   // the line went out, but no answer came in time: the client stopped waiting
};

// How long a client waits for the instance to answer, in seconds: longer than the 20 s a shortcut
// run may hold the instance's main thread. A client that stops waiting closes its connection,
// and the instance does not act on a line whose client has gone (IpcServer).
inline constexpr int ipcAnswerSeconds = 30;

struct IpcReply {
    IpcDelivery delivery = IpcDelivery::failed;
    // The instance's one-line answer ("ok" when it had nothing more to say); present only when
    // the message was taken.
    std::optional<std::string> answer;
};

// Waits up to `timeout` seconds on a connection whose request has gone out whole for the answer,
// then reads whatever answer is already there; the connection is closed (for every holder of the
// descriptor) before the call returns.
IpcReply awaitIpcAnswer(base::UniqueFd connection, double timeout);

// Sends one message to the instance whose runtime folder is `folder` and waits up to `timeout`
// seconds for its answer.
IpcReply requestIpcReply(const std::filesystem::path& folder, const IpcMessage& message,
                         double timeout = ipcAnswerSeconds);

// The same, when only whether the instance took the message matters.
IpcDelivery sendIpcMessage(const std::filesystem::path& folder, const IpcMessage& message);

// Whether an instance listens in `folder` now: its socket takes a connection, which ends at once
// with nothing sent (the instance drops it).
bool isListening(const std::filesystem::path& folder);

// Whether the instance listening in `folder` takes a connection (and drops it, as nothing is sent):
// false when none can be made, or when it ends untaken, as it does when the process holding the
// socket ends first (one killed lets connections wait on its socket until it has gone). One
// neither taken nor ended within `timeout` seconds counts as taken: the instance is there, held
// still or busy.
bool takesConnections(const std::filesystem::path& folder, double timeout);

} // namespace platform::runtime
