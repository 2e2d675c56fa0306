#pragma once

#include "Corvelane/Store/ChangeSignal.hpp"
#include "Corvelane/Store/LiveServices.hpp"
#include "Corvelane/Store/PlannedCue.hpp"
#include "Corvelane/Store/PopoverRoute.hpp"
#include "Corvelane/Store/SettingsTab.hpp"
#include "Corvelane/Store/StoreFile.hpp"
#include "CorvelaneCore/Effects/Availability.hpp"
#include "CorvelaneCore/Effects/Director.hpp"
#include "CorvelaneCore/Effects/EffectKind.hpp"
#include "CorvelaneCore/Effects/FakeStageSystem.hpp"
#include "CorvelaneCore/Effects/JournalStore.hpp"
#include "CorvelaneCore/Effects/ManualClock.hpp"
#include "CorvelaneCore/Effects/Vocabulary.hpp"
#include "CorvelaneCore/Stage/CaptureWatcher.hpp"
#include "CorvelaneCore/Stage/RunSheet.hpp"
#include "CorvelaneCore/Stage/Show.hpp"
#include "CorvelaneCore/Stage/ShowPhase.hpp"
#include "CorvelaneCore/Stage/StageSettings.hpp"
#include "CorvelaneCore/Stage/SwitchBoard.hpp"
#include "CorvelaneCore/Stage/SwitchKind.hpp"
#include "Foundation/StateFolder.hpp"
#include "Foundation/Url.hpp"
#include "Platform/Runtime/Scheduler.hpp"
#include "Platform/UI/Animation.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace corvelane {

// The app's one long-lived controller and the model every face reads: it owns the stage graph
// (Director, Show, SwitchBoard, CaptureWatcher over one StageSystem), the state files, the
// one-second main loop and the published state. A live store drives the Mac through the injected
// LiveServices; a demo store drives a FakeStageSystem under a ManualClock and keeps its files in a
// folder or nowhere.
//
// Main thread only. Every operation is re-entrant: the core's callbacks call sync() from inside
// the store's own calls, and observers of willChange() may act on the store while it fires.
// No destructor saves or releases anything: shutdown() does, explicitly.
class StageStore : public std::enable_shared_from_this<StageStore> {
    struct Passkey {
        explicit Passkey() = default;
    };
    struct Parts;

public:
    enum class Mode { live, demo };

    // What a live store is built over, supplied by the app's entry.
    struct LiveParts {
        // The real Mac.
        std::shared_ptr<StageSystem> system;
        // Hands the real system the store's settings (it reads the shortcut names there).
        std::function<void(std::function<StageSettings()>)> shareSettings;
        std::shared_ptr<LiveServices> services;
        // The main run loop, for the one-second timer.
        std::shared_ptr<platform::runtime::Scheduler> scheduler;
        // Absent: the application-support folder.
        std::optional<std::filesystem::path> folder;
        // That folder as this copy holds it: every file in it is read and written through it, and
        // only while it is in place. Absent: whatever folder lies at its path.
        std::shared_ptr<base::StateFolder> folderHeld;
        Clock clock = [] { return std::chrono::system_clock::now(); };
    };

    // Runs a show's start or stop inside an animation.
    using Animate = std::function<void(const platform::ui::Animation&, const std::function<void()>&)>;

    // The process's store, made on first use: a demo store in any test run, else live().
    static const std::shared_ptr<StageStore>& shared();
    // What shared() builds a live store over; set by the entry before first use.
    static void provideLive(std::function<LiveParts()> make);
    // Test seam: the store shared() answers (absent: made again on next use).
    static void setSharedForTesting(std::shared_ptr<StageStore> store);

    // A live store over the application-support folder (or parts.folder); inert until startLive().
    static std::shared_ptr<StageStore> live(LiveParts parts);
    // A demo store over `sys` and a manual clock at `now`; files in `dir`, or none without one.
    // Sample run sheets only without a folder and with `sheets`.
    static std::shared_ptr<StageStore> demo(TimePoint now, std::optional<std::filesystem::path> dir,
                                            std::optional<StageSettings> settings,
                                            std::shared_ptr<FakeStageSystem> sys, bool sheets);
    // The defaults with the demo's plan, kept app and two pinned switches with hotkeys.
    static StageSettings demoSettings();

    StageStore(Passkey, Parts parts);
    StageStore(const StageStore&) = delete;
    StageStore& operator=(const StageStore&) = delete;

    // Fixed at construction.
    Mode mode() const { return mode_; }
    StageSystem& system() const { return *system_; }
    // The simulated Mac of a demo store; null in live mode.
    const std::shared_ptr<FakeStageSystem>& fake() const { return fake_; }
    Director& director() const { return *director_; }
    Show& show() const { return *show_; }
    SwitchBoard& board() const { return *board_; }
    CaptureWatcher& watcher() const { return *watcher_; }
    // The hand-driven clock of a demo store; null in live mode.
    const std::shared_ptr<ManualClock>& demoClock() const { return demoClock_; }
    const std::optional<std::filesystem::path>& settingsURL() const { return settingsFile_.url(); }
    const std::optional<std::filesystem::path>& sheetsURL() const { return sheetsFile_.url(); }
    // Why the last save of the settings, or of the run sheets, failed; no error when it was made.
    const std::error_code& settingsSaveFailure() const { return settingsFile_.failure(); }
    const std::error_code& sheetsSaveFailure() const { return sheetsFile_.failure(); }

    // Fires before every assignment of a published value and once at the start of sync().
    ChangeSignal& willChange() { return willChange_; }

    // Published state.
    const StageSettings& settings() const { return settings_; }
    const ShowPhase& phase() const { return phase_; }
    const std::optional<std::int64_t>& countdown() const { return countdown_; }
    TimePoint now() const { return now_; }
    // The source the watcher holds as active.
    const std::optional<CaptureSource>& detecting() const { return detecting_; }
    const std::map<EffectKind, Availability>& availability() const { return availability_; }
    PopoverRoute route() const { return route_; }
    SettingsTab settingsTab() const { return settingsTab_; }
    const std::optional<RunSheet>& recovered() const { return recovered_; }
    // Whether the recovery of what the last run left waited past the launch for a journal it
    // could write, so that `recovered` was put back later in the run.
    bool recoveryWaited() const { return recoveryWaited_; }
    const std::optional<RunSheet>& justEnded() const { return justEnded_; }
    const std::optional<std::string>& hotkeyProblem() const { return hotkeyProblem_; }
    const std::optional<std::string>& loginItemError() const { return loginItemError_; }
    const std::optional<TimePoint>& shortcutsChecked() const { return shortcutsChecked_; }
    // Why the journal cannot be written, so that changes are not made or wait to be put back
    // (Director::journalRefusal).
    const std::optional<std::string>& journalProblem() const { return journalProblem_; }

    // Written by the views.
    void setRoute(PopoverRoute route);
    void setSettingsTab(SettingsTab tab);
    void setRecovered(std::optional<RunSheet> sheet);
    void setJustEnded(std::optional<RunSheet> sheet);

    // Settings: an equal value does nothing; a new one reaches the show, the board and the watcher,
    // is saved, and in live mode is applied to the menu bar, hotkeys, backdrop and login item.
    void setSettings(StageSettings settings);
    void editSettings(const std::function<void(StageSettings&)>& edit);

    Animate animate;

    // Main loop and lifecycle.
    void startLive();
    void tick();
    void sync();
    void shutdown();

    // The folder of the store's files made anew where the old one went (deleted, or renamed away):
    // writes the journal, the settings and the run sheets in it again, whole. A file that cannot
    // be written is owed, and tried again every tick.
    void writeFilesAgain();
    // Looks whether the journal the store wrote still lies in its place (one look at the path):
    // one deleted or replaced from outside while changes are in force is written again at once,
    // with the settings and run sheets, as writeFilesAgain() does. Nothing while the journal is
    // owed already: every tick tries that.
    void keepJournal();
    // The folder of the store's files is another copy's now: from here on the store writes no file
    // there (nor anywhere), so a shutdown() that follows only puts the Mac back. What waited for
    // the journal is put back at once.
    void leaveFiles();

    // Show and switch actions.
    void startShow(const std::string& how, std::optional<bool> countdown = std::nullopt);
    void stopShow();
    void setSwitch(SwitchKind kind, bool on);
    void toggleSwitch(SwitchKind kind);
    void popoverWillOpen();
    void clearSheets();
    // Selects `tab` when one is given (else the tab last shown stays); a live store then closes the
    // dropdown and brings the settings window forward.
    void openSettings(std::optional<SettingsTab> tab);
    // Asks the app to quit; its quit path, not this call, runs shutdown(). A demo store has no app.
    void quit();

    // Availability and system events.
    void refreshAvailability();
    void recheckShortcuts();
    void didWake();
    void setLoginItem(bool enabled);

    // Outside cues.
    // A corvelane:// link: start, stop, extend, toggle or switch/<kind>[/on|off]; other schemes
    // and links without words do nothing.
    void handle(const base::Url& url);
    void registerHotkeys();
    void cue(const std::string& word, const std::string& how);

    // Dropdown helpers.
    std::vector<PlannedCue> plannedCues() const;
    void togglePlan(EffectKind kind);
    std::vector<std::string> keptAppNames() const;

    // Demo time travel: one simulated second with a window list, and time passing with none.
    void demoObserve(const CaptureSnapshot& snapshot);
    void demoAdvance(double seconds, double step);

private:
    struct Parts {
        Mode mode = Mode::demo;
        std::shared_ptr<StageSystem> system;
        std::shared_ptr<FakeStageSystem> fake;
        std::shared_ptr<JournalStore> journal;
        StageSettings settings;
        std::optional<std::filesystem::path> settingsURL;
        std::optional<std::filesystem::path> sheetsURL;
        // The folder of the three files; absent without files.
        std::shared_ptr<base::StateFolder> folder;
        std::shared_ptr<ManualClock> demoClock;
        // The time without a manual clock.
        Clock clock;
        std::shared_ptr<LiveServices> services;
        std::shared_ptr<platform::runtime::Scheduler> scheduler;
    };

    static std::shared_ptr<StageStore> make(Parts parts);
    // A callback that holds the store weakly and does nothing once it is gone.
    template <class Action>
    std::function<void()> weakly(Action action) {
        return [weak = weak_from_this(), action = std::move(action)] {
            if (const auto store = weak.lock()) {
                action(*store);
            }
        };
    }
    void installCoreCallbacks();

    // Announces, then assigns: a value read after the announcement sees what its observers did.
    template <class T, class Read>
    void publish(T& field, Read read) {
        willChange_.fire();
        field = read();
    }

    TimePoint clockNow() const;
    LiveServices* liveServices() const { return mode_ == Mode::live ? services_.get() : nullptr; }
    void captureChanged(const CaptureWatcher::Change& change);
    void showEnded(const RunSheet& sheet);
    void saveSheets();
    void saveSettings();
    // Tries again the saves that failed (a full disk): what the user set must not be lost.
    void saveOwedFiles();
    // The Director's whole journal, written again; false when it could not be.
    bool saveJournal();
    // Runs a change of the history whose save the caller makes itself, so sync() does not save it first.
    void holdingSheetSaves(const std::function<void()>& change);
    void animated(const std::function<void()>& change);
    void settingsChanged(const StageSettings& old);
    void observe();
    void screensChanged();
    void seedSampleSheets();
    void stepShowAndBoard();
    // The recovery at launch; tried again by every tick while it waits for the journal.
    void recover(bool atLaunch);
    // Every tick: puts back what waited for the journal, once it can be rewritten.
    void retryPuttingBack();
    // Publishes the journal's problem, telling a live app's standard error when it arises.
    void noteJournalProblem();
    // Tells standard error, once, which of the user's files the quit leaves unsaved, and why.
    void sayWhatQuitLoses();

    Mode mode_;
    std::shared_ptr<StageSystem> system_;
    std::shared_ptr<FakeStageSystem> fake_;
    std::shared_ptr<Director> director_;
    std::shared_ptr<Show> show_;
    std::shared_ptr<SwitchBoard> board_;
    std::shared_ptr<CaptureWatcher> watcher_;
    std::shared_ptr<ManualClock> demoClock_;
    StoreFile settingsFile_;
    StoreFile sheetsFile_;
    Clock clock_;
    std::shared_ptr<LiveServices> services_;
    std::shared_ptr<platform::runtime::Scheduler> scheduler_;

    ChangeSignal willChange_;
    StageSettings settings_;
    ShowPhase phase_ = ShowPhase::dark();
    std::optional<std::int64_t> countdown_;
    TimePoint now_;
    std::optional<CaptureSource> detecting_;
    std::map<EffectKind, Availability> availability_;
    PopoverRoute route_ = PopoverRoute::home;
    SettingsTab settingsTab_ = SettingsTab::stage;
    std::optional<RunSheet> recovered_;
    bool recoveryWaited_ = false;
    std::optional<RunSheet> justEnded_;
    std::optional<std::string> hotkeyProblem_;
    std::optional<std::string> loginItemError_;
    std::optional<TimePoint> shortcutsChecked_;
    std::optional<std::string> journalProblem_;

    std::optional<platform::runtime::TimerId> timer_;
    bool started_ = false;
    // The journal's whole rewrite failed (writeFilesAgain): no file on disk holds it yet.
    bool journalOwed_ = false;
    std::uint64_t lastSheetEdits_ = 0;
    int sheetSavesHeld_ = 0;
    std::uint64_t endings_ = 0;
};

} // namespace corvelane
