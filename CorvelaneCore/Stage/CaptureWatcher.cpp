#include "CorvelaneCore/Stage/CaptureWatcher.hpp"

#include <utility>

namespace corvelane {

CaptureWatcher::CaptureWatcher(DetectionOptions options) : options(std::move(options)) {}

// The active source is the same app doing the same thing; its display name may differ.
bool CaptureWatcher::countsAsActive(const std::optional<CaptureSource>& found) const {
    return active_ && found && found->bundleID == active_->bundleID && found->kind == active_->kind;
}

// The current displays first; the active share, then (only while a show is live) any other, on
// the displays the active one was last found on. Nothing new starts from those.
CaptureWatcher::Sighting CaptureWatcher::sight(const CaptureSnapshot& snapshot, bool showLive) const {
    std::optional<CaptureSource> found = CaptureRules::evaluate(snapshot, options);
    if (countsAsActive(found) || !activeDisplays_ || *activeDisplays_ == snapshot.displays) {
        return {std::move(found), false};
    }
    CaptureSnapshot asDrawn = snapshot;
    asDrawn.displays = *activeDisplays_;
    std::optional<CaptureSource> held = CaptureRules::evaluate(asDrawn, options);
    if (countsAsActive(held) || (!found && held && showLive)) {
        return {std::move(held), true};
    }
    return {std::move(found), false};
}

std::optional<CaptureSource> CaptureWatcher::find(const CaptureSnapshot& snapshot, bool showLive) const {
    return sight(snapshot, showLive).source;
}

std::optional<CaptureWatcher::Change> CaptureWatcher::observe(const CaptureSnapshot& snapshot, TimePoint now,
                                                              bool showLive) {
    auto [found, held] = sight(snapshot, showLive);
    if (countsAsActive(found) && !held) {
        activeDisplays_ = snapshot.displays;
    }
    if (!found) {
        candidate_.reset();
        candidateSince_.reset();
        if (active_ && lastSeen_ && secondsBetween(*lastSeen_, now) >= stopDelay) {
            Change change = Change::ended(std::move(*active_));
            active_.reset();
            activeDisplays_.reset();
            return change;
        }
        return std::nullopt;
    }

    lastSeen_ = now;
    if (countsAsActive(found)) {
        candidate_.reset();
        candidateSince_.reset();
        return std::nullopt;
    }
    if (!candidate_ || *candidate_ != *found) {
        candidate_ = *found;
        candidateSince_ = now;
    }
    if (secondsBetween(*candidateSince_, now) < startDelay) {
        return std::nullopt;
    }
    candidate_.reset();
    candidateSince_.reset();
    // A share handed over on the earlier displays is judged on those, as the one before it was.
    if (!held) {
        activeDisplays_ = snapshot.displays;
    }
    std::optional<CaptureSource> previous = std::exchange(active_, *found);
    if (!previous) {
        return Change::started(std::move(*found));
    }
    return Change::switched(std::move(*previous), std::move(*found));
}

void CaptureWatcher::adopt(const CaptureSnapshot& snapshot, TimePoint now) {
    auto [found, held] = sight(snapshot, true);
    if (!found) {
        reset();
        return;
    }
    if (!held) {
        // Found on the current displays: judged on those from now on.
        activeDisplays_ = snapshot.displays;
    }
    active_ = std::move(found);
    candidate_.reset();
    candidateSince_.reset();
    lastSeen_ = now;
}

void CaptureWatcher::reset() {
    active_.reset();
    activeDisplays_.reset();
    candidate_.reset();
    candidateSince_.reset();
    lastSeen_.reset();
}

} // namespace corvelane
