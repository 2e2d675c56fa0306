#pragma once

#include "Platform/Runtime/IpcClient.hpp"
#include "Platform/Runtime/IpcMessage.hpp"

#include <chrono>
#include <filesystem>
#include <functional>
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

// What became of a message.
enum class Outcome {
    taken,            // the running copy took it
    refused,          // not well-formed: nothing was sent
    notRunning,       // no copy runs for this user
    inAnotherSession, // a copy runs live on this data folder, out of this runtime folder's reach
    notSent,          // a copy may listen here, but the message could not be sent to it
    unanswered,       // sent, but the running copy closed the connection without taking it
    timedOut,         // sent, but the running copy did not answer in time: it drops it unless taken
    notListening,     // a process held the runtime folder's instance lock and did not listen there
                      // in that time: nothing was sent
};

// What became of a message sent to a runtime folder, as far as the sender can tell.
Outcome outcomeOf(platform::runtime::IpcDelivery delivery);

// Waits a moment before a message is tried again.
void pauseBeforeTryingAgain();

// Hands the message to the instance whose runtime folder lies in `runtimeBase`. While a process
// holds that folder's instance lock and does not listen (a copy starting, or making its socket
// again), tries again after each `pause` until the answer's wait has run out; when none holds it,
// looks whether a copy holds the data folder `dataFolder`, which then runs out of this folder's
// reach.
Outcome deliver(const platform::runtime::IpcMessage& message, const std::filesystem::path& runtimeBase,
                const std::filesystem::path& dataFolder,
                const std::function<void()>& pause = pauseBeforeTryingAgain);

// Who holds the runtime folder in `runtimeBase`: only a process that listens there is a copy that runs.
enum class Holder {
    listening, // a copy, which links and cues reach
    none,      // nobody holds its instance lock
    silent,    // a process held the lock and did not listen there by the deadline
};
// Looks, and while a process holds the folder's instance lock without listening, looks again after
// each `pause` until `deadline`.
Holder awaitListener(const std::filesystem::path& runtimeBase, std::chrono::steady_clock::time_point deadline,
                     const std::function<void()>& pause = pauseBeforeTryingAgain);

// The one sentence that tells the user what became of a message that was not taken.
std::string sentence(const platform::runtime::IpcMessage& message, Outcome outcome);
// The exit status of the outcome, after saying on standard error what went wrong.
int exitStatus(const platform::runtime::IpcMessage& message, Outcome outcome);

} // namespace corvelane::CueClient
