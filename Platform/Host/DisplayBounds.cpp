#include "Platform/Host/DisplayBounds.hpp"

#include <algorithm>
#include <limits>

namespace platform::host {

namespace {

// How far apart two rectangles are: 0 when they touch or overlap.
double gap(const base::Rect& a, const base::Rect& b) {
    const double dx = std::max({0.0, a.minX() - b.maxX(), b.minX() - a.maxX()});
    const double dy = std::max({0.0, a.minY() - b.maxY(), b.minY() - a.maxY()});
    return dx * dx + dy * dy;
}

// `frame` moved into `display` the least way, cut down to the display where it is larger.
base::Rect placedOn(const base::Rect& frame, const base::Rect& display) {
    const double width = std::min(frame.width(), display.width());
    const double height = std::min(frame.height(), display.height());
    return {std::clamp(frame.minX(), display.minX(), display.maxX() - width),
            std::clamp(frame.minY(), display.minY(), display.maxY() - height), width, height};
}

void keepWindowsOnDisplays(HostState& state, const OnlineBounds& displays) {
    for (auto& window : state.windows) {
        // This app's own windows are laid out by the process that draws them, which sees the
        // screens change.
        if (window.realProcess || !window.bounds) {
            continue;
        }
        const base::Rect frame = *window.bounds;
        const auto meets = [&frame](const auto& display) { return display.second.intersects(frame); };
        if (std::any_of(displays.begin(), displays.end(), meets)) {
            continue;
        }
        const base::Rect* nearest = nullptr;
        double nearestGap = std::numeric_limits<double>::infinity();
        for (const auto& [id, bounds] : displays) {
            if (const double distance = gap(frame, bounds); distance < nearestGap) {
                nearest = &bounds;
                nearestGap = distance;
            }
        }
        if (nearest != nullptr) {
            window.bounds = placedOn(frame, *nearest);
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
