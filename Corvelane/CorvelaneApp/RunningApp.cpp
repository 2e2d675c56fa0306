/*
 * Inside one host.change, removes every app record carrying this process's pid, then appends a
 * single record with the bundle identifier, appName, the policy and realProcess set.
 */
#include "Corvelane/CorvelaneApp/RunningApp.hpp"

#include <cstdint>
#include <unistd.h>

namespace corvelane {

void listAsRunningApp(platform::host::Host& host, const std::string& bundleIdentifier,
                      platform::host::ActivationPolicy policy) {
    const auto pid = static_cast<std::int32_t>(::getpid());
    host.change([&](platform::host::HostState& state) {
        // Erasing first keeps one record per pid when this is called again.
        std::erase_if(state.apps, [pid](const platform::host::AppRecord& app) { return app.pid == pid; });
        platform::host::AppRecord record;
        record.pid = pid;
        record.bundleID = bundleIdentifier;
        record.name = std::string(appName);
        record.policy = policy;
        record.realProcess = true;
        state.apps.push_back(std::move(record));
    });
}

} // namespace corvelane
