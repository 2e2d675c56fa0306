#pragma once

#include "CorvelaneCore/Effects/Director.hpp"
#include "CorvelaneCore/Effects/Vocabulary.hpp"
#include "CorvelaneCore/Stage/CaptureWatcher.hpp"
#include "CorvelaneCore/Stage/Owners.hpp"
#include "CorvelaneCore/Stage/RunSheet.hpp"
#include "CorvelaneCore/Stage/ShowPhase.hpp"
#include "CorvelaneCore/Stage/StageSettings.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvelane {

// One show at a time: counts down, goes live by claiming the plan under "stage", watches
// for hand-made changes, and ends by releasing everything into a run sheet. It has no timer
// of its own; the store drives it and gives it the time through `clock`.
class Show {
public:
    static constexpr std::string_view owner = stageOwner;
    static constexpr std::size_t maxSheets = 30;

    Show(std::shared_ptr<Director> director, StageSettings settings, std::vector<RunSheet> sheets,
         Clock clock);

    const std::shared_ptr<Director>& director() const { return director_; }

    StageSettings settings;
    Clock clock;
    std::string selfBundleID = "app.ostrel.corvelane";
    double countdownSeconds = 3.0;
    std::function<void()> onChange;
    // Saves the history with the closed sheet: what the end put back stays in the journal's file
    // until it returns, so a kill before the sheet is on disk leaves a recovery to record it.
    std::function<void(const RunSheet&)> onEnded;

    const ShowPhase& phase() const { return phase_; }
    bool manual() const { return manual_; }
    const std::optional<CaptureSource>& source() const { return source_; }
    const std::optional<TimePoint>& startedAt() const { return startedAt_; }
    const std::optional<TimePoint>& endsAt() const { return endsAt_; }
    const std::vector<std::string>& kept() const { return kept_; }
    const std::optional<RunSheet>& current() const { return current_; }
    const std::vector<RunSheet>& sheets() const { return sheets_; }
    // Counts the changes to `sheets`, so that a store knows when to save them.
    std::uint64_t sheetsEdits() const { return sheetsEdits_; }
    const std::optional<CaptureSource>& dismissed() const { return dismissed_; }

    bool isLive() const { return phase_.isLive(); }
    bool isDark() const { return phase_.isDark(); }
    // Whole seconds left of the countdown, rounded up and at least 1; none unless counting down.
    std::optional<std::int64_t> countdownRemaining() const;
    std::optional<double> elapsed() const { return elapsed(clock()); }
    std::optional<double> remaining() const { return remaining(clock()); }
    // At a given moment, such as the time a store last published; a show started after it has run 0 s.
    std::optional<double> elapsed(TimePoint at) const;
    std::optional<double> remaining(TimePoint at) const;

    void start(const std::string& how, std::optional<bool> countdown = std::nullopt);
    void captureChanged(const CaptureWatcher::Change& change);
    void stop(EndReason reason);
    void extend(std::int64_t minutes);
    void clearLimit();
    void tick();
    void wake(const std::optional<CaptureSource>& captureActive);
    void displaysChanged();
    // What the journal could not record when it was due is put back once it can, each record in
    // the sheets whose end left it waiting; what the live show was refused is claimed then, into
    // its sheet in place of the refusal.
    void putBackWaiting();
    // Absent too while the recovery waits for the journal (Director::recoveryWaits()): call again.
    // Entries a sheet of the history already holds are dropped unrecorded. With
    // PutBacks::keptUntilFiled what it puts back stays in the journal's file until the caller has
    // saved the sheet (or failed to) and called Director::filed().
    std::optional<RunSheet> recoverAtLaunch(Director::PutBacks putBacks = Director::PutBacks::dropped);
    void clearSheets();
    void restoreSheets(std::vector<RunSheet> sheets);

private:
    void goLive();
    void sourceStarted(const CaptureSource& found);
    // Appends to the live sheet's cues what the director logged since `mark`.
    void recordSince(std::size_t mark);
    // The ids of what the director took out of the journal, unfiled, since `mark`.
    std::vector<Uuid> unfiledSince(std::size_t mark) const;
    void addToNewestStrike(const std::vector<CueRecord>& records);
    void addToWaitingStrikes(const std::vector<CueRecord>& records);
    // Takes the director's records of the live show's claims made late; whether there were any.
    bool takeReclaimed();
    // Tells the sheets that left a change waiting that the user had taken it over before a claim
    // took it up; whether the director had any such record.
    bool tellHandedOver();
    void changed() const;

    std::shared_ptr<Director> director_;
    ShowPhase phase_ = ShowPhase::dark();
    bool manual_ = false;
    std::optional<CaptureSource> source_;
    std::optional<TimePoint> startedAt_;
    std::optional<TimePoint> endsAt_;
    std::vector<std::string> kept_;
    std::optional<RunSheet> current_;
    std::vector<RunSheet> sheets_;
    std::uint64_t sheetsEdits_ = 0;
    std::optional<CaptureSource> dismissed_;
    std::optional<TimePoint> lastReconcile_; // absent: never
    std::string pendingHow_;
};

} // namespace corvelane
