/*
 * Turns a command line into a message for the running copy, delivers it through the runtime folder
 * named by the bundle identifier, and maps each result to a sentence and an exit status. deliver
 * and awaitListener share one retry loop. Each round tries to reach a listener, then looks at the
 * folder's instance lock, and pauses to try again only while a process holds that lock without
 * listening and the deadline has not passed. deliver also looks at the data folder's lock each
 * round, so that when nobody holds the runtime folder it can tell a copy in another session from
 * no copy at all.
 */
#include "Corvelane/CorvelaneApp/CueClient.hpp"

#include "Platform/Runtime/InstanceLock.hpp"
#include "Platform/Runtime/PlaceLock.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace corvelane::CueClient {

using platform::runtime::IpcDelivery;
using platform::runtime::IpcMessage;

namespace {

bool hasOurScheme(std::string_view argument) {
    constexpr std::string_view scheme = "corvelane:";
    // Only the argument's characters are lowered, so the scheme literal must stay lower case:
    // "CorveLane:x" matches, and an argument shorter than the scheme never does.
    return argument.size() >= scheme.size() &&
           std::equal(scheme.begin(), scheme.end(), argument.begin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

using Clock = std::chrono::steady_clock;

// Tries `reach` (given the seconds left) until it says it is done: it reached a listener in
// `folder`, or failed in a way that needs none. While a process holds the folder's instance lock
// without listening, pauses and tries again until `deadline`. `beforeLookingAtTheLock` runs each
// time just before the lock is looked at.
Holder whileHeldSilently(
    const std::filesystem::path& folder, Clock::time_point deadline,
    const std::function<bool(double left)>& reach, const std::function<void()>& pause,
    const std::function<void()>& beforeLookingAtTheLock = [] {}) {
    for (;;) {
        // Clamped at zero, so once the deadline has passed reach still gets one more try with 0
        // seconds left.
        const double left = std::max(0.0, std::chrono::duration<double>(deadline - Clock::now()).count());
        if (reach(left)) {
            return Holder::listening;
        }
        beforeLookingAtTheLock();
        // The lock is looked at before the deadline, so once nobody holds it the result is none,
        // however late.
        if (!platform::runtime::InstanceLock::isHeld(folder)) {
            return Holder::none;
        }
        if (left <= 0) {
            return Holder::silent;
        }
        pause();
    }
}

} // namespace

std::optional<IpcMessage> request(const std::vector<std::string>& arguments) {
    // A single argument with the scheme is a link; a link followed by further arguments is no
    // request at all.
    if (arguments.size() == 1 && hasOurScheme(arguments[0])) {
        return IpcMessage::url(arguments[0]);
    }
    // "--cue" alone sends a cue with no word and "--cue go" one with "go"; three or more arguments
    // give no request.
    if (!arguments.empty() && arguments[0] == "--cue" && arguments.size() <= 2) {
        return IpcMessage::cue(arguments.size() == 2 ? std::optional<std::string>(arguments[1])
                                                     : std::nullopt);
    }
    return std::nullopt;
}

Outcome outcomeOf(IpcDelivery delivery) {
    switch (delivery) {
    case IpcDelivery::taken:
        return Outcome::taken;
    case IpcDelivery::refused:
        return Outcome::refused;
    case IpcDelivery::notRunning:
        return Outcome::notRunning;
    case IpcDelivery::failed:
        return Outcome::notSent;
    case IpcDelivery::timedOut:
        return Outcome::timedOut;
    // unanswered, and any value outside the listed ones, falls through to Outcome::unanswered.
    case IpcDelivery::unanswered:
        break;
    }
    return Outcome::unanswered;
}

void pauseBeforeTryingAgain() {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

Outcome deliver(const IpcMessage& message, const std::filesystem::path& runtimeBase,
                const std::filesystem::path& dataFolder, const std::function<void()>& pause) {
    const auto folder = runtimeBase / std::string(bundleIdentifier);
    // Stays notRunning unless reach gets an answer from the running copy.
    Outcome outcome = Outcome::notRunning;
    bool dataFolderHeld = false;
    const Holder holder = whileHeldSilently(
        folder, Clock::now() + std::chrono::seconds(platform::runtime::ipcAnswerSeconds),
        [&](double left) {
            outcome = outcomeOf(platform::runtime::requestIpcReply(folder, message, left).delivery);
            // Any answer but notRunning, even refused or timedOut, ends the retries; notRunning
            // means no listener yet, so the lock decides.
            return outcome != Outcome::notRunning;
        },
        pause,
        // A copy takes its runtime folder before its data folder, so the data folder is looked at
        // first: a copy that holds it from this runtime folder is then seen holding this one too.
        [&] { dataFolderHeld = platform::runtime::PlaceLock::isHeld(dataFolder); });
    switch (holder) {
    case Holder::listening:
        return outcome;
    case Holder::silent:
        return Outcome::notListening;
    case Holder::none:
        break;
    }
    // dataFolderHeld comes from the last round, read just before the lock showed that nobody holds
    // the runtime folder.
    return dataFolderHeld ? Outcome::inAnotherSession : Outcome::notRunning;
}

Holder awaitListener(const std::filesystem::path& runtimeBase, std::chrono::steady_clock::time_point deadline,
                     const std::function<void()>& pause) {
    const auto folder = runtimeBase / std::string(bundleIdentifier);
    return whileHeldSilently(
        folder, deadline, [&](double) { return platform::runtime::isListening(folder); }, pause);
}

std::string sentence(const IpcMessage& message, Outcome outcome) {
    // Any message that is not a Url is called a cue.
    const std::string what = std::holds_alternative<IpcMessage::Url>(message.value()) ? "link" : "cue";
    switch (outcome) {
    case Outcome::refused:
        // Uses the fault that ipcFault finds in the message, or a generic phrase when it finds
        // none.
        return "Corvelane: that " + what + " " +
               std::string(platform::runtime::ipcFault(message).value_or("is not well-formed")) + ".";
    case Outcome::notRunning:
        return "Corvelane is not running.";
    case Outcome::inAnotherSession:
        return "Corvelane is running in another session, so the " + what + " cannot reach it.";
    case Outcome::notSent:
    case Outcome::unanswered:
        return "Corvelane: the " + what + " did not get through to the running app.";
    case Outcome::timedOut:
        // Whether it was taken just as the wait ended cannot be known here.
        return "Corvelane: the running app did not answer the " + what + " within " +
               std::to_string(platform::runtime::ipcAnswerSeconds) + " s.";
    case Outcome::notListening:
        return "Corvelane: another process holds its instance lock and does not answer, so the " + what +
               " did not get through.";
    case Outcome::taken:
        break;
    }
    // taken gets an empty sentence; exitStatus returns before asking for one.
    return {};
}

int exitStatus(const IpcMessage& message, Outcome outcome) {
    if (outcome == Outcome::taken) {
        return 0;
    }
    std::fprintf(stderr, "%s\n", sentence(message, outcome).c_str());
    // A refused message exits with 2, and every other failure with 1.
    return outcome == Outcome::refused ? 2 : 1;
}

} // namespace corvelane::CueClient
