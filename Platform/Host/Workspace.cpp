#include "Platform/Host/Workspace.hpp"

namespace platform::host {

std::vector<AppRecord> Workspace::runningApplications() {
    host_.enter(HostCall::runningApplications);
    return host_.state().apps;
}

std::optional<AppRecord> Workspace::runningApplication(std::int32_t pid) {
    if (host_.enter(HostCall::runningApplication, std::to_string(pid))) {
        return std::nullopt;
    }
    const AppRecord* app = host_.state().app(pid);
    return app ? std::optional<AppRecord>(*app) : std::nullopt;
}

std::optional<AppRecord> Workspace::frontmostApplication() {
    const auto& state = host_.state();
    if (!state.frontPID) {
        return std::nullopt;
    }
    const AppRecord* app = state.app(*state.frontPID);
    return app ? std::optional<AppRecord>(*app) : std::nullopt;
}

bool Workspace::setHidden(std::int32_t pid, bool hidden) {
    if (host_.enter(HostCall::setHidden, hidden ? "hide" : "unhide")) {
        return false;
    }
    bool done = false;
    host_.change([&](HostState& state) {
        AppRecord* app = state.app(pid);
        if (app == nullptr || app->terminated || app->refusesHide) {
            return;
        }
        // Like the real request, asking for the state an app is already in answers false.
        done = app->hidden != hidden;
        app->hidden = hidden;
        if (hidden && state.frontPID == pid) {
            state.frontPID.reset();
        }
    });
    return done;
}

bool Workspace::openApplication(const std::string& path) {
    if (host_.enter(HostCall::openApplication, path)) {
        return false;
    }
    if (path != screenSaverEnginePath) {
        return false; // the emulated Mac has no other application to open by path
    }
    host_.change([](HostState& state) { ++state.screenSaverStarts; });
    return true;
}

std::optional<std::string> Workspace::desktopImagePath(std::uint32_t display) {
    const DisplayRecord* record = host_.state().display(display);
    return record ? record->desktopPicture : std::nullopt;
}

} // namespace platform::host
