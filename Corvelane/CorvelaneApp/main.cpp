#include "Corvelane/CorvelaneApp/AppMain.hpp"
#include "Corvelane/CorvelaneApp/CueClient.hpp"
#include "Corvelane/Launch/Harness.hpp"
#include "Platform/Runtime/XdgPaths.hpp"
#include "Platform/UI/Environment.hpp"

#include <cstdio>
#include <string>
#include <variant>
#include <vector>

using platform::runtime::IpcDelivery;
using platform::runtime::IpcMessage;

int main(int argc, char** argv) {
    platform::ui::setTestRun(corvelane::Harness::isTestRun());
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::vector<std::string> links;
    if (const auto message = corvelane::CueClient::request(arguments)) {
        const auto runtimeBase = platform::runtime::XdgPaths::fromProcess().runtimeDir();
        if (!std::holds_alternative<IpcMessage::Url>(message->value())) {
            return corvelane::CueClient::send(*message, runtimeBase);
        }
        // A link opens in the running copy, or starts the app with it.
        const IpcDelivery delivery = corvelane::CueClient::deliver(*message, runtimeBase);
        if (delivery == IpcDelivery::sent || delivery == IpcDelivery::refused) {
            return corvelane::CueClient::exitStatus(*message, delivery);
        }
        links = arguments;
    } else if (!arguments.empty()) {
        std::fputs("Usage: Corvelane [corvelane://<word>…]\n"
                   "       Corvelane --cue [start|stop|extend|toggle]\n",
                   stderr);
        return 2;
    }
    return corvelane::runApp(links);
}
