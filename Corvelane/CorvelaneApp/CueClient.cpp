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
    return argument.size() >= scheme.size() &&
           std::equal(scheme.begin(), scheme.end(), argument.begin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

} // namespace

std::optional<IpcMessage> request(const std::vector<std::string>& arguments) {
    if (arguments.size() == 1 && hasOurScheme(arguments[0])) {
        return IpcMessage::url(arguments[0]);
    }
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
    using Clock = std::chrono::steady_clock;
    const auto folder = runtimeBase / std::string(bundleIdentifier);
    const auto deadline = Clock::now() + std::chrono::seconds(platform::runtime::ipcAnswerSeconds);
    for (;;) {
        const double left = std::max(0.0, std::chrono::duration<double>(deadline - Clock::now()).count());
        const Outcome outcome = outcomeOf(platform::runtime::requestIpcReply(folder, message, left).delivery);
        if (outcome != Outcome::notRunning) {
            return outcome;
        }
        // A copy takes its runtime folder before its data folder, so the data folder is looked at
        // first: a copy that holds it from this runtime folder is then seen holding this one too.
        const bool dataFolderHeld = platform::runtime::PlaceLock::isHeld(dataFolder);
        if (!platform::runtime::InstanceLock::isHeld(folder)) {
            return dataFolderHeld ? Outcome::inAnotherSession : Outcome::notRunning;
        }
        if (left <= 0) {
            return Outcome::timedOut;
        }
        pause();
    }
}

std::string sentence(const IpcMessage& message, Outcome outcome) {
    const std::string what = std::holds_alternative<IpcMessage::Url>(message.value()) ? "link" : "cue";
    switch (outcome) {
    case Outcome::refused:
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
    case Outcome::taken:
        break;
    }
    return {};
}

int exitStatus(const IpcMessage& message, Outcome outcome) {
    if (outcome == Outcome::taken) {
        return 0;
    }
    std::fprintf(stderr, "%s\n", sentence(message, outcome).c_str());
    return outcome == Outcome::refused ? 2 : 1;
}

} // namespace corvelane::CueClient
