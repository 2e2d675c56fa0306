/*
 * Decides from one snapshot which app, if any, is sharing or recording the screen. evaluate()
 * tries the rules in a fixed order, each behind its option, and returns the first hit: system
 * recording, call share, browser share, the Tallowin recorder, user-listed open apps, then a
 * running call app while the mic or camera is in use. The window rules scan the list through
 * firstWindow and test window shapes and layers against the display frames.
 */
#include "CorvelaneCore/Stage/CaptureRules.hpp"

#include "CorvelaneCore/Stage/KnownApps.hpp"

#include <cmath>

namespace corvelane::CaptureRules {

namespace {

// Our own windows, invisible ones and slivers never count.
bool isCandidate(const WindowInfo& window, std::int32_t selfPID) {
    return window.ownerPID != selfPID && window.alpha > 0.01 && window.bounds.width() >= 2 &&
           window.bounds.height() >= 2;
}

// The first candidate window with a bundle id that meets the test, in list order.
template <class Test>
const WindowInfo* firstWindow(const CaptureSnapshot& snapshot, Test test) {
    for (const WindowInfo& window : snapshot.windows) {
        // Windows without a bundle id are dropped before the test runs, so each test may
        // dereference bundleID.
        if (window.bundleID && isCandidate(window, snapshot.selfPID) && test(window)) {
            return &window;
        }
    }
    return nullptr;
}

template <class Test>
bool anyDisplay(const CaptureSnapshot& snapshot, Test test) {
    for (const DisplayInfo& display : snapshot.displays) {
        if (test(display.frame)) {
            return true;
        }
    }
    return false;
}

// The system's capture control: a small window at a display's top edge.
std::optional<CaptureSource> systemRecording(const CaptureSnapshot& snapshot) {
    const WindowInfo* found = firstWindow(snapshot, [&](const WindowInfo& window) {
        const Rect& w = window.bounds;
        if (*window.bundleID != KnownApps::screencaptureUI || window.layer < 24 || window.layer > 26 ||
            w.height() > 44 || w.width() > 120) {
            return false;
        }
        return anyDisplay(snapshot, [&](const Rect& d) {
            // w.minY must lie within [d.minY − 1, d.minY + 8] and the window must overlap that
            // display: with d.minY 0, a window at minY 5 passes and one at 9 fails.
            return d.minY() - 1 <= w.minY() && w.minY() <= d.minY() + 8 && w.intersects(d);
        });
    });
    if (!found) {
        return std::nullopt;
    }
    return CaptureSource{std::string(KnownApps::screencaptureUI), "macOS screen recording",
                         CaptureKind::systemRecording};
}

// The frame a call app draws around a shared screen.
std::optional<CaptureSource> callShare(const CaptureSnapshot& snapshot) {
    const auto& calls = KnownApps::calls();
    const WindowInfo* found = firstWindow(snapshot, [&](const WindowInfo& window) {
        if (window.layer < 1 || window.layer > 999 || !calls.contains(*window.bundleID)) {
            return false;
        }
        const Rect& w = window.bounds;
        return anyDisplay(snapshot, [&](const Rect& d) {
            if (!w.intersects(d)) {
                return false;
            }
            const Rect common = d.intersection(w);
            // The overlap must span 90% of the display's width and 85% of its height; a 1440×900
            // display needs at least 1296×765.
            return common.width() >= 0.9 * d.width() && common.height() >= 0.85 * d.height();
        });
    });
    if (!found) {
        return std::nullopt;
    }
    return CaptureSource{*found->bundleID, calls.at(*found->bundleID), CaptureKind::callShare};
}

// The bar a browser shows while it shares a tab or the screen.
std::optional<CaptureSource> browserShare(const CaptureSnapshot& snapshot) {
    const auto& browsers = KnownApps::browsers();
    const WindowInfo* found = firstWindow(snapshot, [&](const WindowInfo& window) {
        const Rect& w = window.bounds;
        const double width = w.width();
        const double height = w.height();
        // A wide, short bar on a low layer; the ratio test alone rejects a 250×80 window, since
        // 3.125 is below 3.5.
        if (window.layer < 1 || window.layer > 23 || height < 20 || height > 90 || width < 120 ||
            width > 1100 || width / height < 3.5 || !browsers.contains(*window.bundleID)) {
            return false;
        }
        return anyDisplay(snapshot, [&](const Rect& d) {
            if (!w.intersects(d)) {
                return false;
            }
            // The bar must lie within 220 of the display's maxY or 120 of its minY, and be
            // centred: on a 1000-wide display its centre may sit at most 300 from the display's.
            const bool nearEdge = w.maxY() >= d.maxY() - 220 || w.minY() <= d.minY() + 120;
            const bool centred = std::abs(w.midX() - d.midX()) <= 0.3 * d.width();
            return nearEdge && centred;
        });
    });
    if (!found) {
        return std::nullopt;
    }
    return CaptureSource{*found->bundleID, browsers.at(*found->bundleID), CaptureKind::browserShare};
}

// The maker's recorder: its capture bar, or its small square window.
std::optional<CaptureSource> tallowin(const CaptureSnapshot& snapshot) {
    const WindowInfo* found = firstWindow(snapshot, [](const WindowInfo& window) {
        if (*window.bundleID != KnownApps::tallowin) {
            return false;
        }
        const double width = window.bounds.width();
        const double height = window.bounds.height();
        // Either a layer-3 bar at least 400 wide and at most 120 tall, or a square within 4 points
        // on layer 1000 or above, at most 400 wide.
        const bool bar = window.layer == 3 && width >= 400 && height <= 120;
        const bool square = window.layer >= 1000 && std::abs(width - height) < 4 && width <= 400;
        return bar || square;
    });
    if (!found) {
        return std::nullopt;
    }
    return CaptureSource{std::string(KnownApps::tallowin), "Tallowin", CaptureKind::recorder};
}

std::optional<CaptureSource> appOpen(const CaptureSnapshot& snapshot, const DetectionOptions& options) {
    // Listed apps are tried in the options' order and the first running one wins; the bundle id
    // stands in when KnownApps has no name.
    for (const std::string& id : options.startWhenOpen) {
        if (snapshot.runningBundleIDs.contains(id)) {
            return CaptureSource{id, KnownApps::name(id).value_or(id), CaptureKind::appOpen};
        }
    }
    return std::nullopt;
}

std::optional<CaptureSource> callInProgress(const CaptureSnapshot& snapshot) {
    // With several call apps running, the first in sortedCallIDs order is reported.
    for (const std::string& id : KnownApps::sortedCallIDs()) {
        if (snapshot.runningBundleIDs.contains(id)) {
            return CaptureSource{id, KnownApps::calls().at(id), CaptureKind::call};
        }
    }
    return std::nullopt;
}

} // namespace

// A hit from an earlier rule hides every later one, so a system recording outranks a call share in
// the same snapshot.
std::optional<CaptureSource> evaluate(const CaptureSnapshot& snapshot, const DetectionOptions& options) {
    if (options.watchSystemRecording) {
        if (auto found = systemRecording(snapshot)) {
            return found;
        }
    }
    if (options.watchCalls) {
        if (auto found = callShare(snapshot)) {
            return found;
        }
    }
    if (options.watchBrowsers) {
        if (auto found = browserShare(snapshot)) {
            return found;
        }
    }
    if (options.watchTallowin) {
        if (auto found = tallowin(snapshot)) {
            return found;
        }
    }
    if (auto found = appOpen(snapshot, options)) {
        return found;
    }
    // This is the last resort, and its result is returned as is: a running call app counts only
    // while the mic or camera is in use.
    if (options.treatCallsAsSharing && (snapshot.micInUse || snapshot.cameraInUse)) {
        return callInProgress(snapshot);
    }
    return std::nullopt;
}

} // namespace corvelane::CaptureRules
