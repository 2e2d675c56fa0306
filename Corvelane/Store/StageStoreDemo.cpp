// Demo stores: the factory, their settings, the sample history and hand-driven time.
#include "Corvelane/Store/StageStore.hpp"
#include "CorvelaneCore/Stage/KnownApps.hpp"

namespace corvelane {

// With `dir`, the journal, settings and run sheets are files in that folder; without it, the
// journal gets no location. Absent settings fall back to demoSettings(). The clock starts at `now`
// and moves only when called.
std::shared_ptr<StageStore> StageStore::demo(TimePoint now, std::optional<std::filesystem::path> dir,
                                             std::optional<StageSettings> settings,
                                             std::shared_ptr<FakeStageSystem> sys, bool sheets) {
    Parts parts;
    parts.mode = Mode::demo;
    // `sys` is copied into `system` before it is moved into `fake`; in the other order, `system`
    // would be empty.
    parts.system = sys;
    parts.fake = std::move(sys);
    parts.settings = settings ? std::move(*settings) : demoSettings();
    parts.demoClock = std::make_shared<ManualClock>(now);
    std::optional<std::filesystem::path> journalURL;
    if (dir) {
        journalURL = *dir / "journal.json";
        parts.settingsURL = *dir / "settings.json";
        parts.sheetsURL = *dir / "runsheets.json";
        parts.folder = base::StateFolder::atPath(*dir);
    }
    parts.journal = std::make_shared<JournalStore>(std::move(journalURL), parts.folder);
    auto store = make(std::move(parts));
    // A folder keeps its own history, even an empty one.
    if (sheets && !dir) {
        store->seedSampleSheets();
    }
    // Availability is read once the store exists, from the system it was given.
    store->refreshAvailability();
    return store;
}

// No time limit, Keynote kept visible, and two switches set up with Control+Option hotkeys.
StageSettings StageStore::demoSettings() {
    StageSettings settings;
    settings.plan.tidyMenuBar = true;
    settings.plan.backdrop = true;
    settings.timeLimitMinutes.reset();
    settings.keepVisible = {"com.apple.Keynote"};
    settings.menuBarDivider = true;
    const std::uint32_t controlOption = Hotkey::control + Hotkey::option;
    settings.setPrefs(SwitchKind::keepAwake, SwitchPrefs{true, 120, Hotkey{0, controlOption, "A"}});
    settings.setPrefs(SwitchKind::darkMode, SwitchPrefs{true, std::nullopt, Hotkey{2, controlOption, "D"}});
    return settings;
}

void StageStore::seedSampleSheets() {
    if (!demoClock_) {
        return;
    }
    // The samples are placed relative to the demo clock: 180,000 s is 50 hours back, 93,600 s is
    // 26 hours and 10,800 s is 3 hours.
    const TimePoint t = demoClock_->now;
    const RunSheet samples[] = {
        RunSheet::demo(subtractSeconds(t, 180'000), 31, "Tallowin is recording",
                       CaptureSource{std::string(KnownApps::tallowin), "Tallowin", CaptureKind::recorder},
                       EndReason::captureEnded, 0),
        RunSheet::demo(subtractSeconds(t, 93'600), 12, "Started with ⌃⌥⌘S", std::nullopt,
                       EndReason::timeLimit, 0),
        RunSheet::demo(subtractSeconds(t, 10'800), 47, "Zoom is sharing your screen",
                       CaptureSource{"us.zoom.xos", "Zoom", CaptureKind::callShare}, EndReason::captureEnded,
                       1),
    };
    // Oldest first, each put at the head, so the newest ends up first.
    holdingSheetSaves([&] {
        // Each pass builds a list with the sample at its head, followed by the sheets already
        // held. After three passes the order is Zoom, the hotkey sheet, Tallowin, then any earlier
        // sheets.
        for (const RunSheet& sample : samples) {
            std::vector<RunSheet> history{sample};
            const auto& sheets = show_->sheets();
            history.insert(history.end(), sheets.begin(), sheets.end());
            show_->restoreSheets(std::move(history));
        }
    });
    // The edit count is taken after seeding, so it includes the sample sheets.
    lastSheetEdits_ = show_->sheetsEdits();
}

// Each snapshot moves the demo clock one second before the watcher sees it. Without a demo clock,
// the time stays at now_.
void StageStore::demoObserve(const CaptureSnapshot& snapshot) {
    TimePoint t = now_;
    if (demoClock_) {
        demoClock_->advance(1.0);
        t = demoClock_->now;
    }
    publish(now_, [t] { return t; });
    // The show hears of a capture only when observe reports a change.
    if (auto change = watcher_->observe(snapshot, t, show_->isLive())) {
        captureChanged(*change);
    }
    stepShowAndBoard();
    sync();
}

// Whole steps are taken until `seconds` is reached, so time can overshoot. For example, seconds 10
// and step 3 take four steps, which is 12 s. Zero or negative `seconds` takes no step but still
// publishes and syncs. The `!(step > 0)` form also rejects a NaN step.
void StageStore::demoAdvance(double seconds, double step) {
    // A step that moves no time would never reach the target.
    if (!demoClock_ || (seconds > 0 && !(step > 0))) {
        return;
    }
    for (double elapsed = 0; elapsed < seconds; elapsed += step) {
        demoClock_->advance(step);
        stepShowAndBoard();
    }
    publish(now_, [this] { return demoClock_->now; });
    sync();
}

} // namespace corvelane
