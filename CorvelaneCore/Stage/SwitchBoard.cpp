/*
 * Drives the one-click switches through the shared Director. Turning a switch on builds cues with
 * CueSheet and claims them under that switch's own owner. Turning it off releases everything that
 * owner holds, and isOn asks the Director instead of keeping a flag. The board keeps only auto-off
 * times and notes of its own, and each change is reported through onChange. tick does the
 * time-driven work: it releases expired switches, reconciles at most every five seconds while any
 * switch is on, and turns off switches whose changes were all overridden.
 */
#include "CorvelaneCore/Stage/SwitchBoard.hpp"

#include "CorvelaneCore/Stage/CueSheet.hpp"
#include "CorvelaneCore/Stage/Owners.hpp"

#include <algorithm>

namespace corvelane {

namespace {

// Seconds between two reconciles, checked in tick only while at least one switch is on.
constexpr double reconcileInterval = 5.0;

} // namespace

SwitchBoard::SwitchBoard(std::shared_ptr<Director> director, StageSettings settings, Clock clock)
    : settings(std::move(settings)), clock(std::move(clock)), director_(std::move(director)) {}

void SwitchBoard::changed() const {
    if (onChange) {
        onChange();
    }
}

bool SwitchBoard::isOn(SwitchKind kind) const {
    return !director_->keys(owner(kind)).empty();
}

int SwitchBoard::onCount() const {
    return static_cast<int>(std::count_if(allSwitchKinds.begin(), allSwitchKinds.end(),
                                          [this](SwitchKind kind) { return isOn(kind); }));
}

std::vector<CueRecord> SwitchBoard::toggle(SwitchKind kind) {
    return isOn(kind) ? turnOff(kind) : turnOn(kind);
}

// A stale note is dropped first, so notes() only ever explains the latest attempt.
std::vector<CueRecord> SwitchBoard::turnOn(SwitchKind kind) {
    notes_.erase(kind);
    StageSystem& system = director_->system();
    // An action claims nothing, so isOn stays false for it. A failure to start it is kept as the
    // note, and no records are returned.
    if (isAction(kind)) {
        try {
            system.startScreenSaver();
        } catch (const std::exception& error) {
            notes_[kind] = Director::describe(error);
        } catch (...) {
            notes_[kind] = Director::describe(std::current_exception());
        }
        changed();
        return {};
    }

    // Apps never to hide: this app, whatever is in front now, and the user's keepVisible list.
    KeepSet keep{selfBundleID};
    if (auto front = system.frontmostBundleID()) {
        keep.insert(*front);
    }
    keep.insert(settings.keepVisible.begin(), settings.keepVisible.end());

    const std::vector<Cue> cues =
        CueSheet::cues(kind, system, keep, director_->unheldTargets(EffectKind::appHidden));
    // An empty cue list still goes through claimAll below. The note then says why nothing
    // happened, and for the microphone switch it names the missing device.
    if (cues.empty()) {
        notes_[kind] = kind == SwitchKind::muteMic ? "No microphone found" : "Nothing to hide";
    }
    std::vector<CueRecord> result = director_->claimAll(cues, owner(kind));

    if (isOn(kind)) {
        // Also a change that was already so: the switch holds it and its time runs.
        if (const auto minutes = settings.prefs(kind).autoOffMinutes) {
            // Every successful turnOn restarts the countdown. For example, autoOffMinutes 15 sets
            // the expiry 900 seconds after now.
            expiries_[kind] = addSeconds(clock(), static_cast<double>(*minutes) * 60.0);
        }
    } else {
        // A switch that is not on wants nothing the journal refused either.
        director_->dropRefused(owner(kind));
        // Only the first problem outcome becomes the note.
        const auto problem = std::find_if(result.begin(), result.end(),
                                          [](const CueRecord& record) { return record.outcome.isProblem(); });
        if (problem != result.end()) {
            notes_[kind] = problem->outcome.label();
        }
    }
    changed();
    return result;
}

std::vector<CueRecord> SwitchBoard::turnOff(SwitchKind kind) {
    // Clearing the expiry first keeps tick from releasing the same switch again. The note is left
    // as it was.
    expiries_.erase(kind);
    std::vector<CueRecord> records = director_->releaseAll(owner(kind));
    changed();
    return records;
}

void SwitchBoard::allOff() {
    for (SwitchKind kind : allSwitchKinds) {
        if (isOn(kind)) {
            expiries_.erase(kind);
            director_->releaseAll(owner(kind));
            changed();
        }
    }
}

std::vector<SwitchKind> SwitchBoard::tick() {
    const TimePoint now = clock();
    std::vector<SwitchKind> result;

    // Expired kinds are collected before erasing, so the loop never erases from the map it is
    // walking. An expiry equal to now counts as expired.
    std::vector<SwitchKind> expired;
    for (const auto& [kind, expiry] : expiries_) {
        if (expiry <= now) {
            expired.push_back(kind);
        }
    }
    for (SwitchKind kind : expired) {
        expiries_.erase(kind);
        director_->releaseAll(owner(kind));
        changed();
        result.push_back(kind);
    }

    // The first tick with a switch on reconciles at once, because no earlier reconcile is
    // recorded. For example, after one at t=0, a tick at t=3 skips and one at t=5 runs.
    if (onCount() > 0 && (!lastReconcile_ || secondsBetween(*lastReconcile_, now) >= reconcileInterval)) {
        lastReconcile_ = now;
        director_->reconcile();
    }

    // Owners that map to no switch are skipped. Those changes belong to something else that shares
    // the Director.
    for (const std::string& name : director_->ownersFullyOverridden()) {
        if (const auto kind = switchOwning(name)) {
            turnOff(*kind);
            result.push_back(*kind);
        }
    }
    return result;
}

std::optional<double> SwitchBoard::remaining(SwitchKind kind) const {
    const auto expiry = expiries_.find(kind);
    if (expiry == expiries_.end()) {
        return std::nullopt;
    }
    // An expiry already past but not yet handled by tick reads as 0, not as a negative number.
    return std::max(0.0, secondsBetween(clock(), expiry->second));
}

} // namespace corvelane
