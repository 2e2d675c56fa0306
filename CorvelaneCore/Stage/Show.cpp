/*
 * Runs one show at a time through three phases: dark, a countdown (standby), and live, driven
 * entirely by outside calls such as start, captureChanged, tick, wake and stop. Going live builds
 * a set of apps to keep visible and turns the plan into cues. It claims those cues through the
 * shared Director under `owner` and records the outcomes in the live run sheet. stop releases
 * every claim, closes that sheet into the front of the history, capped at maxSheets, and hands it
 * to onEnded before telling the director it is filed. Records the director produces later are
 * appended to the sheets they belong to: waiting put-backs, handovers, late claims and deferred
 * retries. Every change to the history bumps sheetsEdits_ and calls onChange. recoverAtLaunch
 * turns journal entries left by a process that died into a "recovered" sheet.
 */
#include "CorvelaneCore/Stage/Show.hpp"

#include "CorvelaneCore/Stage/CueSheet.hpp"
#include "CorvelaneCore/Stage/KnownApps.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace corvelane {

namespace {

// Seconds between reconciles in tick; wake reconciles at once, regardless of this interval.
constexpr double reconcileInterval = 5.0;

// Minutes read from the settings may be huge; seconds are computed in floating point.
TimePoint afterMinutes(TimePoint t, std::int64_t minutes) {
    // Multiplying in double cannot overflow int64; for example a 90-minute limit adds 5400 s.
    return addSeconds(t, static_cast<double>(minutes) * 60.0);
}

std::string decimal(std::int64_t value) {
    return std::to_string(value);
}

// The sheet is where people look after a recovery, so what was lost of the journal is told there:
// how many of the entries that could be read were put back (the holds and overlays of the process
// that died are dropped, not put back) and where the file went.
std::string damageNote(const JournalStore::Damage& damage, bool anyRead, std::size_t putBack) {
    // The note starts with ". " because it is appended to the sheet's how-sentence. Example: some
    // read, 3 put back and a copy kept as "j.bak" gives ". Part of its journal couldn't be read;
    // the 3 entries that could were put back; a copy was kept as j.bak".
    std::string note;
    if (!anyRead) {
        note = ". Its journal couldn't be read, so nothing was put back";
    } else if (putBack == 0) {
        note = ". Part of its journal couldn't be read; nothing in the rest needed putting back";
    } else if (putBack == 1) {
        note = ". Part of its journal couldn't be read; the 1 entry that could was put back";
    } else {
        note = ". Part of its journal couldn't be read; the " + decimal(static_cast<std::int64_t>(putBack)) +
               " entries that could were put back";
    }
    return damage.keptAs ? note + "; a copy was kept as " + *damage.keptAs : note;
}

} // namespace

Show::Show(std::shared_ptr<Director> director, StageSettings settings, std::vector<RunSheet> sheets,
           Clock clock)
    : settings(std::move(settings)), clock(std::move(clock)), director_(std::move(director)),
      sheets_(std::move(sheets)) {}

std::optional<std::int64_t> Show::countdownRemaining() const {
    const auto until = phase_.standbyUntil();
    if (!until) {
        return std::nullopt;
    }
    // Rounds up, so 2.3 s left shows as 3.
    const double left = std::ceil(secondsBetween(clock(), *until));
    // Also catches a passed deadline and NaN. For example, 0.4 s left rounds up to 1 and -0.5 s
    // rounds to -0, and both give 1, so a countdown never shows 0.
    if (!(left > 1)) {
        return 1;
    }
    // 9.2e18 lies just below the int64 maximum, so anything at or above it is clamped before the
    // cast could overflow.
    if (left >= 9.2e18) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(left);
}

std::optional<double> Show::elapsed(TimePoint at) const {
    if (!startedAt_) {
        return std::nullopt;
    }
    return std::max(0.0, secondsBetween(*startedAt_, at));
}

std::optional<double> Show::remaining(TimePoint at) const {
    if (!endsAt_) {
        return std::nullopt;
    }
    // Clamped to 0 once the end has passed, rather than going negative.
    return std::max(0.0, secondsBetween(at, *endsAt_));
}

void Show::changed() const {
    if (onChange) {
        onChange();
    }
}

void Show::recordSince(std::size_t mark) {
    const auto& log = director_->log();
    // Needs a live sheet and new log entries; `mark` is the log size taken before the reconcile.
    if (!current_ || mark >= log.size()) {
        return;
    }
    current_->cues.insert(current_->cues.end(), log.begin() + static_cast<std::ptrdiff_t>(mark), log.end());
}

void Show::goLive() {
    const TimePoint now = clock();
    phase_ = ShowPhase::live();
    startedAt_ = now;
    // With no limit the show never ends by time. A limit of 0 makes endsAt now, so the next tick
    // stops the show.
    endsAt_ = settings.timeLimitMinutes ? std::optional(afterMinutes(now, *settings.timeLimitMinutes))
                                        : std::nullopt;

    StageSystem& system = director_->system();
    // Kept visible: this app, the frontmost app, the capture source's app, known recorders and the
    // user's list. kept_ copies the set for readers.
    KeepSet keep{selfBundleID};
    if (auto front = system.frontmostBundleID()) {
        keep.insert(*front);
    }
    if (source_) {
        keep.insert(source_->bundleID);
    }
    // QuickTime Player is a recorder only while the system itself records.
    const bool systemRecording = source_ && source_->kind == CaptureKind::systemRecording;
    for (const auto& [id, name] : KnownApps::recorders()) {
        if (id != "com.apple.QuickTimePlayerX" || systemRecording) {
            keep.insert(id);
        }
    }
    keep.insert(settings.keepVisible.begin(), settings.keepVisible.end());
    kept_.assign(keep.begin(), keep.end());

    // The description comes from start or sourceStarted when one was given, else from the capture
    // source, else "Started".
    const std::string how = !pendingHow_.empty() ? pendingHow_ : source_ ? source_->sentence() : "Started";
    RunSheet sheet(now, how, source_);

    const std::vector<Cue> cues =
        CueSheet::cues(settings.plan, system, keep, director_->unheldTargets(EffectKind::appHidden));
    sheet.cues = director_->claimAll(cues, std::string(owner));
    // The claims just made may have taken up what an earlier show left waiting, so those sheets
    // hear of it now.
    tellHandedOver();

    // A resolution was asked for, but CueSheet produced no display-mode cue. The sheet then gets a
    // skipped record such as "this display has no 1920 × 1080 mode".
    if (const auto& preset = settings.plan.resolution) {
        const bool claimed = std::any_of(
            cues.begin(), cues.end(), [](const Cue& cue) { return cue.key.kind == EffectKind::displayMode; });
        if (!claimed) {
            // Only the run sheet learns of it; the director never saw a claim.
            sheet.cues.push_back(
                CueRecord(EffectKey(EffectKind::displayMode, ""),
                          CueOutcome::skipped("this display has no " + decimal(preset->width) + " × " +
                                              decimal(preset->height) + " mode"),
                          now));
        }
    }

    current_ = std::move(sheet);
    // Setting this now puts the first reconcile in tick at least 5 s after going live.
    lastReconcile_ = now;
    changed();
}

void Show::start(const std::string& how, std::optional<bool> countdown) {
    // A start during the countdown cuts the rest of it short.
    if (phase_.standbyUntil()) {
        goLive();
        return;
    }
    if (phase_.isLive()) {
        // A show sharing started becomes one that only the user, the limit or quitting ends.
        manual_ = true;
        changed();
        return;
    }
    manual_ = true;
    // Stored so that goLive, now or when the countdown ends, uses this description.
    pendingHow_ = how;
    // An explicit countdown argument overrides settings.countdown.
    if (!countdown.value_or(settings.countdown)) {
        goLive();
        return;
    }
    // tick calls goLive once the clock reaches this moment.
    phase_ = ShowPhase::standby(addSeconds(clock(), countdownSeconds));
    changed();
}

void Show::sourceStarted(const CaptureSource& found) {
    // The source the user stopped a show on does not start another one. That holds until it ends
    // or is switched away from, which clears dismissed_.
    if (dismissed_ == found) {
        return;
    }
    // In a countdown the source joins and the show goes live at once, and a live show just notes
    // the source. A dark show starts only with autoStart, and then as non-manual, so the capture's
    // end will stop it.
    if (phase_.standbyUntil()) {
        source_ = found;
        goLive();
    } else if (phase_.isLive()) {
        source_ = found;
        changed();
    } else if (settings.autoStart) {
        source_ = found;
        manual_ = false;
        pendingHow_ = found.sentence();
        goLive();
    }
}

void Show::captureChanged(const CaptureWatcher::Change& change) {
    if (const auto* started = change.asStarted()) {
        sourceStarted(started->source);
    } else if (const auto* switched = change.asSwitched()) {
        if (dismissed_ == switched->from) {
            dismissed_.reset();
        }
        sourceStarted(switched->to);
    } else if (const auto* ended = change.asEnded()) {
        if (dismissed_ == ended->source) {
            dismissed_.reset();
        }
        // The end of a capture other than the show's own source is ignored.
        if (!source_ || *source_ != ended->source) {
            return;
        }
        // Only a non-manual live show ends with its capture; a manual show or a countdown just
        // forgets the source.
        if (phase_.isLive() && !manual_) {
            stop(EndReason::captureEnded);
        } else {
            source_.reset();
            changed();
        }
    }
}

void Show::stop(EndReason reason) {
    if (phase_.isDark()) {
        return;
    }
    if (!phase_.isLive()) {
        // A countdown is cancelled: nothing was claimed, so nothing is recorded.
        phase_ = ShowPhase::dark();
        manual_ = false;
        pendingHow_.clear();
        changed();
        return;
    }
    // Remembering the source keeps its still-running capture from restarting the show right away.
    if (reason == EndReason::stopped && source_) {
        dismissed_ = source_;
    }
    // The unfiled count before the release marks where this show's put-backs begin, which
    // unfiledSince uses at 420.
    const std::size_t unfiled = director_->unfiled().size();
    std::vector<CueRecord> strike =
        director_->releaseAll(std::string(owner), Director::PutBacks::keptUntilFiled);
    // What an earlier show left waiting and this one took up is back now for that show too.
    addToWaitingStrikes(strike);
    const TimePoint now = clock();
    RunSheet sheet =
        current_ ? std::move(*current_) : RunSheet(startedAt_.value_or(now), "Show", std::nullopt);
    sheet.endedAt = now;
    sheet.reason = reason;
    sheet.strike = std::move(strike);
    sheet.struckEntries = unfiledSince(unfiled);
    // Newest first; the 31st and older sheets are dropped.
    sheets_.insert(sheets_.begin(), sheet);
    if (sheets_.size() > maxSheets) {
        sheets_.erase(sheets_.begin() + maxSheets, sheets_.end());
    }
    ++sheetsEdits_;

    // The state is reset before onEnded runs, so the callback already sees a dark show.
    phase_ = ShowPhase::dark();
    manual_ = false;
    source_.reset();
    startedAt_.reset();
    endsAt_.reset();
    current_.reset();
    kept_.clear();
    pendingHow_.clear();

    if (onEnded) {
        onEnded(sheet);
    }
    // The sheet is saved by now, or cannot be: the journal lets go of what the end put back.
    director_->filed();
    changed();
}

void Show::extend(std::int64_t minutes) {
    if (!phase_.isLive()) {
        return;
    }
    // Extends from the current end, or from now when there was no limit; extend(10) with no limit
    // ends ten minutes from now.
    endsAt_ = afterMinutes(endsAt_.value_or(clock()), minutes);
    changed();
}

// Works in any phase, unlike extend.
void Show::clearLimit() {
    endsAt_.reset();
    changed();
}

void Show::tick() {
    const TimePoint now = clock();
    // Before the deadline this only notifies, so countdownRemaining can refresh; at or after it,
    // the show goes live.
    if (const auto until = phase_.standbyUntil()) {
        if (now < *until) {
            changed();
        } else {
            goLive();
        }
        return;
    }
    if (!phase_.isLive()) {
        return;
    }
    // The limit is checked first, so an expired show is stopped without a reconcile.
    if (endsAt_ && now >= *endsAt_) {
        stop(EndReason::timeLimit);
        return;
    }
    if (!lastReconcile_ || secondsBetween(*lastReconcile_, now) >= reconcileInterval) {
        lastReconcile_ = now;
        const std::size_t mark = director_->log().size();
        director_->reconcile();
        recordSince(mark);
    }
    // Notifies on every live tick so elapsed and remaining refresh.
    changed();
}

void Show::wake(const std::optional<CaptureSource>& captureActive) {
    if (!phase_.isLive()) {
        return;
    }
    // Reconciles at once after sleep, then checks the limit. A non-manual show whose capture is
    // gone stops as if the capture had ended.
    const std::size_t mark = director_->log().size();
    director_->reconcile();
    recordSince(mark);
    if (endsAt_ && clock() >= *endsAt_) {
        stop(EndReason::timeLimit);
    } else if (!manual_ && !captureActive) {
        stop(EndReason::captureEnded);
    } else {
        changed();
    }
}

void Show::displaysChanged() {
    // Retry results go to the newest sheet only, and are dropped when the history is empty.
    addToNewestStrike(director_->retryDeferred());
    changed();
}

void Show::putBackWaiting() {
    const auto records = director_->putBackWaiting();
    const bool reclaimed = takeReclaimed();
    // The claims made late, or a switch's meanwhile, may have taken up what waited.
    const bool handedOver = tellHandedOver();
    // Notifies only when something actually changed.
    if (!records.empty() || reclaimed || handedOver) {
        addToWaitingStrikes(records);
        changed();
    }
}

void Show::addToNewestStrike(const std::vector<CueRecord>& records) {
    if (!records.empty() && !sheets_.empty()) {
        auto& strike = sheets_.front().strike;
        strike.insert(strike.end(), records.begin(), records.end());
        ++sheetsEdits_;
    }
}

void Show::addToWaitingStrikes(const std::vector<CueRecord>& records) {
    for (const auto& record : records) {
        // A record that itself still waits is not passed on yet.
        if (record.outcome == Director::restoreWaits()) {
            continue;
        }
        for (auto& sheet : sheets_) {
            const auto last = std::find_if(sheet.strike.rbegin(), sheet.strike.rend(),
                                           [&](const CueRecord& struck) { return struck.key == record.key; });
            // Appended to every sheet whose latest record for this key was left waiting, so one
            // record may land in several sheets.
            if (last != sheet.strike.rend() && last->outcome == Director::restoreWaits()) {
                sheet.strike.push_back(record);
                ++sheetsEdits_;
            }
        }
    }
}

bool Show::tellHandedOver() {
    const auto records = director_->takeHandedOver();
    addToWaitingStrikes(records);
    return !records.empty();
}

bool Show::takeReclaimed() {
    bool any = false;
    for (auto& [claimant, record] : director_->takeReclaimed()) {
        // Reclaims for other owners, or when no show is live, are discarded, since the director
        // has already handed them over.
        if (claimant != owner || !current_) {
            continue;
        }
        auto& cues = current_->cues;
        const auto was = std::find_if(cues.begin(), cues.end(), [&](const CueRecord& cue) {
            // Replaces the earlier refusal in place when there is one; otherwise the record is
            // appended.
            return cue.key == record.key && cue.outcome == Director::claimRefused();
        });
        if (was != cues.end()) {
            *was = std::move(record);
        } else {
            cues.push_back(std::move(record));
        }
        any = true;
    }
    return any;
}

std::vector<Uuid> Show::unfiledSince(std::size_t mark) const {
    std::vector<Uuid> ids;
    const auto& unfiled = director_->unfiled();
    // `mark` is clamped, so a list shorter than it gives no ids.
    for (auto it = unfiled.begin() + static_cast<std::ptrdiff_t>(std::min(mark, unfiled.size()));
         it != unfiled.end(); ++it) {
        ids.push_back(it->id);
    }
    return ids;
}

std::optional<RunSheet> Show::recoverAtLaunch(Director::PutBacks putBacks) {
    // What a sheet already holds was put back by the run that saved it: a kill landed before its
    // journal let go.
    std::set<Uuid> filed;
    for (const auto& sheet : sheets_) {
        filed.insert(sheet.struckEntries.begin(), sheet.struckEntries.end());
    }
    // Entries any sheet already lists are forgotten before recovery, so they are not recorded
    // twice.
    director_->forgetFiled(filed);
    const auto& entries = director_->entries();
    // The recovered sheet starts at the earliest entry's time, or now when there are none.
    TimePoint start = entries.empty() ? clock() : entries.front().at;
    for (const auto& entry : entries) {
        start = std::min(start, entry.at);
    }
    // anyRead is measured on the entries left after forgetFiled; damageNote uses it to tell
    // "nothing read" from "part read".
    const bool anyRead = !entries.empty();
    const std::size_t unfiled = director_->unfiled().size();
    std::vector<CueRecord> records = director_->recoverAtLaunch(putBacks);
    // The recovery is not finished yet, so the history is left untouched and the caller retries.
    if (director_->recoveryWaits()) {
        return std::nullopt;
    }
    const bool reclaimed = takeReclaimed();
    if (tellHandedOver() || reclaimed) {
        changed();
    }
    const auto damage = director_->takeJournalDamage();
    // With nothing put back and no damage to report, no sheet is made.
    if (records.empty() && !damage) {
        return std::nullopt;
    }
    std::string how = director_->leftByQuit() ? "Corvelane quit while it couldn't write its journal"
                                              : "Corvelane quit unexpectedly";
    if (damage) {
        how += damageNote(*damage, anyRead, records.size());
    }
    RunSheet sheet(start, std::move(how), std::nullopt);
    sheet.endedAt = clock();
    sheet.reason = EndReason::recovered;
    sheet.strike = std::move(records);
    sheet.struckEntries = unfiledSince(unfiled);
    // Not trimmed here: the next end of a show brings the history back to its limit.
    sheets_.insert(sheets_.begin(), sheet);
    ++sheetsEdits_;
    changed();
    return sheet;
}

void Show::clearSheets() {
    sheets_.clear();
    ++sheetsEdits_;
    changed();
}

void Show::restoreSheets(std::vector<RunSheet> sheets) {
    // Unlike recoverAtLaunch, a restored history is trimmed to maxSheets at once.
    if (sheets.size() > maxSheets) {
        sheets.erase(sheets.begin() + maxSheets, sheets.end());
    }
    sheets_ = std::move(sheets);
    ++sheetsEdits_;
    changed();
}

} // namespace corvelane
