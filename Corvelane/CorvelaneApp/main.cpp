#include "Corvelane/CorvelaneApp/CueClient.hpp"
#include "Platform/Runtime/XdgPaths.hpp"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (const auto message = corvelane::CueClient::request(arguments)) {
        return corvelane::CueClient::send(*message, platform::runtime::XdgPaths::fromProcess().runtimeDir());
    }
    std::fputs("Corvelane: the app shell is not built yet.\n", stderr);
    return 1;
}
