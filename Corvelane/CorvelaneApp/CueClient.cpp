#include "Corvelane/CorvelaneApp/CueClient.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>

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

std::string refusal(const IpcMessage& message) {
    const bool link = std::holds_alternative<IpcMessage::Url>(message.value());
    return std::string("Corvelane: that ") + (link ? "link " : "cue ") +
           std::string(platform::runtime::ipcFault(message).value_or("is not well-formed")) + ".";
}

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

IpcDelivery deliver(const IpcMessage& message, const std::filesystem::path& runtimeBase) {
    return platform::runtime::sendIpcMessage(runtimeBase / std::string(bundleIdentifier), message);
}

int exitStatus(const IpcMessage& message, IpcDelivery delivery) {
    switch (delivery) {
    case IpcDelivery::sent:
        return 0;
    case IpcDelivery::notRunning:
        std::fputs("Corvelane is not running.\n", stderr);
        return 1;
    case IpcDelivery::refused:
        std::fprintf(stderr, "%s\n", refusal(message).c_str());
        return 2;
    case IpcDelivery::failed:
        break;
    }
    std::fputs("Corvelane: the running app could not be reached.\n", stderr);
    return 1;
}

int send(const IpcMessage& message, const std::filesystem::path& runtimeBase) {
    return exitStatus(message, deliver(message, runtimeBase));
}

} // namespace corvelane::CueClient
