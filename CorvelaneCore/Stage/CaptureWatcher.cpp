#include "CorvelaneCore/Stage/CaptureWatcher.hpp"

#include <utility>

namespace corvelane {

CaptureWatcher::CaptureWatcher(DetectionOptions options) : options(std::move(options)) {}

std::optional<CaptureWatcher::Change> CaptureWatcher::observe(const CaptureSnapshot& snapshot,
                                                              TimePoint now) {
    std::optional<CaptureSource> found = CaptureRules::evaluate(snapshot, options);
    if (!found) {
        candidate_.reset();
        candidateSince_.reset();
        if (active_ && lastSeen_ && secondsBetween(*lastSeen_, now) >= stopDelay) {
            Change change = Change::ended(std::move(*active_));
            active_.reset();
            return change;
        }
        return std::nullopt;
    }

    lastSeen_ = now;
    // The active source is the same app doing the same thing; its display name may differ.
    if (active_ && found->bundleID == active_->bundleID && found->kind == active_->kind) {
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
    std::optional<CaptureSource> previous = std::exchange(active_, *found);
    if (!previous) {
        return Change::started(std::move(*found));
    }
    return Change::switched(std::move(*previous), std::move(*found));
}

void CaptureWatcher::adopt(CaptureSource source, TimePoint now) {
    active_ = std::move(source);
    candidate_.reset();
    candidateSince_.reset();
    lastSeen_ = now;
}

void CaptureWatcher::reset() {
    active_.reset();
    candidate_.reset();
    candidateSince_.reset();
    lastSeen_.reset();
}

} // namespace corvelane
