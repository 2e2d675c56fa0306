/*
 * Keeps track of which app is frontmost in a shared HostState. activateApp brings a running app
 * forward and stamps its place in the activation order. When the front app has quit or is hidden,
 * keepAnAppActive picks the most recently active visible regular app, falling back to the running
 * app whose bundleID is finderBundleID.
 */
#include "Platform/Host/ActiveApp.hpp"

#include "Platform/Host/WindowOrder.hpp"

#include <algorithm>

namespace platform::host {

namespace {

bool runsVisibly(const AppRecord& app) {
    return !app.terminated && !app.hidden;
}

} // namespace

bool activateApp(HostState& state, std::int32_t pid, BringForward windows) {
    AppRecord* app = state.app(pid);
    if (app == nullptr || app->terminated) {
        return false;
    }
    // Made active again, the active app keeps its place in the order the apps were last active.
    if (state.frontPID != pid || app->hidden) {
        state.frontPID = pid;
        app->hidden = false;
        app->lastActivation = ++state.activations;
    }
    if (windows == BringForward::allWindows) {
        bringToFront(state.windows, pid);
    }
    return true;
}

void keepAnAppActive(HostState& state) {
    if (const AppRecord* front = state.frontPID ? state.app(*state.frontPID) : nullptr;
        front != nullptr && runsVisibly(*front)) {
        return;
    }
    state.frontPID.reset();
    const AppRecord* next = nullptr;
    for (const auto& app : state.apps) {
        if (app.policy == ActivationPolicy::regular && runsVisibly(app) &&
            (next == nullptr || app.lastActivation > next->lastActivation)) {
            next = &app;
        }
    }
    if (next == nullptr) {
        const auto finder = std::find_if(state.apps.begin(), state.apps.end(), [](const AppRecord& app) {
            return app.bundleID == finderBundleID && !app.terminated;
        });
        next = finder == state.apps.end() ? nullptr : &*finder;
    }
    if (next != nullptr) {
        activateApp(state, next->pid);
    }
}

} // namespace platform::host
