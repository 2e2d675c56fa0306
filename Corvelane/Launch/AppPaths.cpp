/*
 * Builds the support folder path under the XDG data home. It reads variables through Harness::env,
 * so a test override of the environment changes the answer.
 */
#include "Corvelane/Launch/AppPaths.hpp"

#include "Corvelane/Launch/Harness.hpp"
#include "Platform/Runtime/XdgPaths.hpp"

namespace corvelane::AppPaths {

std::filesystem::path support() {
    const platform::runtime::XdgPaths paths([](std::string_view name) -> std::optional<std::string> {
        const auto& environment = Harness::env();
        auto found = environment.find(std::string(name));
        if (found == environment.end()) {
            return std::nullopt;
        }
        return found->second;
    });
    return paths.dataHome() / "Corvelane";
}

} // namespace corvelane::AppPaths
