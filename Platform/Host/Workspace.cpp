/*
 * Answers workspace queries about running apps from the host state, and carries out hiding and
 * opening by changing that state. Most calls enter the host with a call tag first and stop on a
 * non-empty answer. frontmostApplication and desktopImagePath read the state without entering.
 * Opening the Shortcuts path launches or reuses the Shortcuts app, gives it a window if it has
 * none, then activates it.
 */
#include "Platform/Host/Workspace.hpp"

#include "Platform/Host/ActiveApp.hpp"

#include <algorithm>

namespace platform::host {

std::vector<AppRecord> Workspace::runningApplications() {
    // The answer from enter is not checked here: the apps list is returned either way.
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
    // No recorded front pid means no front app; a front pid with no app record also gives nothing.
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
        // For an unknown, terminated or hide-refusing app, done stays false and the state is left
        // untouched.
        if (app == nullptr || app->terminated || app->refusesHide) {
            return;
        }
        // Like the real request, asking for the state an app is already in answers false.
        done = app->hidden != hidden;
        app->hidden = hidden;
        // This runs for every accepted request, including one that asked for the state the app was
        // already in.
        keepAnAppActive(state);
    });
    return done;
}

bool Workspace::openApplication(const std::string& path) {
    if (host_.enter(HostCall::openApplication, path)) {
        return false;
    }
    // This is checked after entering the host, so a host failure for this path returns false
    // before anything is launched.
    if (path == shortcutsAppPath) {
        openShortcuts();
        return true;
    }
    if (path != screenSaverEnginePath) {
        return false; // the emulated Mac has no other application to open by path
    }
    // The screen saver only counts its starts; no app or window is added.
    host_.change([](HostState& state) { ++state.screenSaverStarts; });
    return true;
}

void Workspace::openShortcuts() {
    std::int32_t pid = 0;
    host_.change([&pid](HostState& state) {
        // A terminated record with this bundle id is skipped, so a new instance is launched in its
        // place.
        const auto running = std::find_if(state.apps.begin(), state.apps.end(), [](const AppRecord& app) {
            return app.bundleID == shortcutsBundleID && !app.terminated;
        });
        if (running == state.apps.end()) {
            pid = state.launchApp(std::string(shortcutsBundleID), "Shortcuts", ActivationPolicy::regular);
        } else {
            pid = running->pid;
            running->hidden = false;
        }
        // Any existing window of that pid stops a second one from being added.
        if (std::any_of(state.windows.begin(), state.windows.end(),
                        [pid](const WindowRecord& w) { return w.ownerPID == pid; })) {
            return; // its window comes forward as it is activated
        }
        // Its one window, in the middle of the main display (at the origin with none online).
        constexpr double width = 760, height = 520;
        base::Rect display(0, 0, width, height);
        // The first online display wins. With a 1920 by 1080 frame at the origin, the 760 by 520
        // window goes at 580, 280.
        for (const auto& candidate : state.displays) {
            if (candidate.online) {
                display = candidate.frame;
                break;
            }
        }
        WindowRecord record;
        record.ownerPID = pid;
        record.ownerName = "Shortcuts";
        record.layer = 0;
        record.bounds = base::Rect(display.midX() - width / 2, display.midY() - height / 2, width, height);
        record.alpha = 1;
        state.addWindow(record);
    });
    // Activation happens outside change(), once the window exists, for both a fresh and a reused
    // instance.
    host_.activate(pid);
}

std::optional<std::string> Workspace::desktopImagePath(std::uint32_t display) {
    const DisplayRecord* record = host_.state().display(display);
    // An unknown display and a display without a picture both give nothing.
    return record ? record->desktopPicture : std::nullopt;
}

} // namespace platform::host
