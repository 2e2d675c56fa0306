#include "Corvelane/CorvelaneApp/AppMain.hpp"
#include "Corvelane/CorvelaneApp/CueClient.hpp"
#include "Corvelane/CorvelaneApp/Usage.hpp"
#include "Corvelane/Launch/AppPaths.hpp"
#include "Corvelane/Launch/Harness.hpp"
#include "Platform/Runtime/XdgPaths.hpp"
#include "Platform/UI/Environment.hpp"

#include <cstdio>
#include <string>
#include <variant>
#include <vector>

using platform::runtime::IpcMessage;

int main(int argc, char** argv) {
    platform::ui::setTestRun(corvelane::Harness::isTestRun());
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::vector<std::string> links;
    if (const auto message = corvelane::CueClient::request(arguments)) {
        using Outcome = corvelane::CueClient::Outcome;
        const Outcome outcome =
            corvelane::CueClient::deliver(*message, platform::runtime::XdgPaths::fromProcess().runtimeDir(),
                                          corvelane::AppPaths::support());
        // A link opens in the running copy, or starts the app with it when none runs or the
        // running one could not be sent it (the app then hands it over or says why not).
        const bool starts = std::holds_alternative<IpcMessage::Url>(message->value()) &&
                            (outcome == Outcome::notRunning || outcome == Outcome::notSent);
        if (!starts) {
            return corvelane::CueClient::exitStatus(*message, outcome);
        }
        links = arguments;
    } else if (!arguments.empty()) {
        std::fputs(corvelane::Usage::text(arguments).c_str(), stderr);
        return 2;
    }
    return corvelane::runApp(links);
}
