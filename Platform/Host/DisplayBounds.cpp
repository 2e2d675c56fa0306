#include "Platform/Host/DisplayBounds.hpp"

#include "Platform/Host/FrameConstraint.hpp"

#include <algorithm>

namespace platform::host {

namespace {

void keepWindowsOnDisplays(HostState& state, const OnlineBounds& online) {
    std::vector<base::Rect> displays;
    for (const auto& [id, bounds] : online) {
        displays.push_back(bounds);
    }
    for (auto& window : state.windows) {
        // This app's own windows are laid out by the process that draws them, which sees the
        // screens change. Another app's window still on a display is left where its app drew it.
        if (window.realProcess || !window.bounds) {
            continue;
        }
        const base::Rect frame = *window.bounds;
        const auto meets = [&frame](const base::Rect& display) { return display.intersects(frame); };
        if (std::none_of(displays.begin(), displays.end(), meets)) {
            window.bounds = keptOnDisplays(state, displays, frame);
        }
    }
}

// The Dock lays its window out along the bottom of the main display whenever that display changes,
// rather than being left where the window server put it.
void dockAlongMainDisplay(HostState& state, const OnlineBounds& displays) {
    if (displays.empty()) {
        return;
    }
    const base::Rect& main = displays.front().second;
    for (auto& window : state.windows) {
        const auto* owner = window.ownerPID ? state.app(*window.ownerPID) : nullptr;
        if (owner == nullptr || owner->bundleID != dockBundleID || !window.bounds) {
            continue;
        }
        const double height = std::min(window.bounds->height(), main.height());
        window.bounds = base::Rect(main.minX(), main.maxY() - height, main.width(), height);
    }
}

} // namespace

std::optional<DisplayMode> modeWithID(const DisplayRecord& display, std::int32_t id) {
    const auto found = std::find_if(display.modes.begin(), display.modes.end(),
                                    [id](const DisplayMode& mode) { return mode.ioModeID == id; });
    return found == display.modes.end() ? std::nullopt : std::optional(*found);
}

std::optional<DisplayMode> effectiveMode(const DisplayRecord& display) {
    if (display.appMode) {
        if (auto mode = modeWithID(display, display.appMode->ioModeID)) {
            return mode;
        }
    }
    return display.currentModeID ? modeWithID(display, *display.currentModeID) : std::nullopt;
}

base::Rect displayBounds(const DisplayRecord& display) {
    base::Rect frame = display.frame;
    if (const auto mode = effectiveMode(display)) {
        frame.size = {static_cast<double>(mode->width), static_cast<double>(mode->height)};
    }
    return frame;
}

OnlineBounds onlineBounds(const HostState& state) {
    OnlineBounds bounds;
    for (const auto& display : state.displays) {
        if (display.online) {
            bounds.emplace_back(display.id, displayBounds(display));
        }
    }
    return bounds;
}

void settleDisplays(HostState& state, const OnlineBounds& before) {
    for (auto& display : state.displays) {
        display.frame = displayBounds(display);
    }
    if (const auto now = onlineBounds(state); now != before) {
        keepWindowsOnDisplays(state, now);
        dockAlongMainDisplay(state, now);
    }
}

} // namespace platform::host
