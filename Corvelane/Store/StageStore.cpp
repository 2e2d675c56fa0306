/*
 * Builds the process's stage store, wires its core objects together, and runs its live loop and
 * shutdown. The constructor builds a Director, Show, SwitchBoard and CaptureWatcher over one
 * clock. make() then hooks the core's change and end callbacks to sync() and showEnded().
 * startLive() connects the platform services and a repeating timer whose tick() samples windows,
 * steps the show and board, retries owed saves and syncs. sync() republishes derived state through
 * publish(), which fires willChange before each assignment, and saves the run sheets when their
 * edit count has moved. shutdown() stops everything, saves, and reports which files the quit
 * leaves unsaved.
 */
#include "Corvelane/Store/StageStore.hpp"

#include "Corvelane/Launch/AppPaths.hpp"
#include "Corvelane/Launch/Harness.hpp"
#include "CorvelaneCore/Stage/RunSheetFile.hpp"
#include "CorvelaneCore/Stage/SettingsFile.hpp"
#include "Platform/UI/State.hpp"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <utility>

namespace corvelane {

namespace {

// The process-wide store, and the factory that shared() uses for a live one when not in a test
// run.
struct SharedStore {
    std::shared_ptr<StageStore> store;
    std::function<StageStore::LiveParts()> makeLive;
};

// As a function-local static, it is initialized once, on the first call.
SharedStore& sharedStore() {
    static SharedStore shared;
    return shared;
}

} // namespace

// Passkey is private, so only members can construct a store; outside code goes through make(),
// live(), demo() or shared().
StageStore::StageStore(Passkey, Parts parts)
    : animate(platform::ui::withAnimation), mode_(parts.mode), system_(std::move(parts.system)),
      fake_(std::move(parts.fake)), demoClock_(std::move(parts.demoClock)),
      settingsFile_(std::move(parts.settingsURL), SettingsFile::isDamaged, parts.folder),
      sheetsFile_(std::move(parts.sheetsURL), RunSheetFile::isDamaged, parts.folder),
      services_(std::move(parts.services)), scheduler_(std::move(parts.scheduler)),
      settings_(std::move(parts.settings)) {
    // A demo clock is read at each call, so published time follows the manual clock as the demo
    // advances it; the lambda's copy of the pointer keeps the clock alive.
    if (demoClock_) {
        clock_ = [clock = demoClock_] { return clock->now; };
    } else {
        clock_ = std::move(parts.clock);
    }
    // clock_ must be assigned above this line, because the director, show and board all take it.
    director_ = std::make_shared<Director>(system_, std::move(parts.journal), clock_);
    show_ = std::make_shared<Show>(
        director_, settings_,
        sheetsFile_.load([](const base::FileAt& file) { return RunSheetFile::load(file); }), clock_);
    board_ = std::make_shared<SwitchBoard>(director_, settings_, clock_);
    watcher_ = std::make_shared<CaptureWatcher>(settings_.detection);
    // Seeds the published time so it is valid before the first tick.
    now_ = clock_();
    // The baseline for sync(), which saves the sheets only when this count differs; without it,
    // the first sync would rewrite unchanged sheets.
    lastSheetEdits_ = show_->sheetsEdits();
    // Only a live store with services learns its bundle identifier; demo stores leave the show and
    // board without one.
    if (mode_ == Mode::live && services_) {
        if (auto identifier = services_->bundleIdentifier()) {
            show_->selfBundleID = *identifier;
            board_->selfBundleID = *identifier;
        }
    }
}

// Callbacks are installed only after construction, because weak_from_this() is empty until a
// shared_ptr owns the object.
std::shared_ptr<StageStore> StageStore::make(Parts parts) {
    auto store = std::make_shared<StageStore>(Passkey{}, std::move(parts));
    store->installCoreCallbacks();
    return store;
}

void StageStore::installCoreCallbacks() {
    // The core objects are owned by the store; holding the store weakly avoids a reference cycle,
    // and the callbacks do nothing once it is gone.
    show_->onChange = weakly([](StageStore& store) { store.sync(); });
    board_->onChange = weakly([](StageStore& store) { store.sync(); });
    // weakly() builds callbacks that take no argument, so this one, which receives the ended
    // sheet, locks the weak pointer by hand.
    show_->onEnded = [weak = weak_from_this()](const RunSheet& sheet) {
        if (const auto store = weak.lock()) {
            store->showEnded(sheet);
        }
    };
}

const std::shared_ptr<StageStore>& StageStore::shared() {
    auto& shared = sharedStore();
    // On failure (the throw below), the slot stays empty, so a later call tries again.
    if (!shared.store) {
        if (Harness::isTestRun()) {
            auto fake = std::make_shared<FakeStageSystem>(
                FakeStageSystem::demoApps(), "com.apple.Keynote", std::vector<DisplayID>{1},
                std::vector<std::string>{"BuiltInMicrophoneDevice"});
            // Any test run gets a demo store on the harness's time, with sample sheets, whether or
            // not provideLive was called.
            shared.store = demo(Harness::demoNow(), std::nullopt, std::nullopt, std::move(fake), true);
        } else if (shared.makeLive) {
            shared.store = live(shared.makeLive());
        } else {
            throw std::logic_error("StageStore::shared: the live store's parts were not provided");
        }
    }
    return shared.store;
}

void StageStore::provideLive(std::function<LiveParts()> make) {
    sharedStore().makeLive = std::move(make);
}

void StageStore::setSharedForTesting(std::shared_ptr<StageStore> store) {
    sharedStore().store = std::move(store);
}

// The journal, settings and run sheets all live in one folder, reached through a single
// StateFolder handle.
std::shared_ptr<StageStore> StageStore::live(LiveParts parts) {
    const std::filesystem::path folder = parts.folder.value_or(AppPaths::support());
    auto files = parts.folderHeld ? std::move(parts.folderHeld) : base::StateFolder::atPath(folder);
    Parts construction;
    construction.mode = Mode::live;
    construction.system = std::move(parts.system);
    construction.journal = std::make_shared<JournalStore>(folder / "journal.json", files);
    construction.settings = SettingsFile::load(base::FileAt{files->enter(false), "settings.json"});
    construction.settingsURL = folder / "settings.json";
    construction.sheetsURL = folder / "runsheets.json";
    construction.folder = std::move(files);
    construction.clock = std::move(parts.clock);
    construction.services = std::move(parts.services);
    construction.scheduler = std::move(parts.scheduler);
    auto store = make(std::move(construction));
    if (parts.shareSettings) {
        // The getter holds the store weakly and answers default settings once the store is gone.
        parts.shareSettings([weak = std::weak_ptr<StageStore>(store)] {
            const auto store = weak.lock();
            return store ? store->settings() : StageSettings();
        });
    }
    return store;
}

TimePoint StageStore::clockNow() const {
    return clock_();
}

void StageStore::setRoute(PopoverRoute route) {
    publish(route_, [route] { return route; });
}

void StageStore::setSettingsTab(SettingsTab tab) {
    publish(settingsTab_, [tab] { return tab; });
}

void StageStore::setRecovered(std::optional<RunSheet> sheet) {
    // publish calls the reader exactly once, after firing willChange, so moving from the parameter
    // here is safe.
    publish(recovered_, [&sheet] { return std::move(sheet); });
}

void StageStore::setJustEnded(std::optional<RunSheet> sheet) {
    publish(justEnded_, [&sheet] { return std::move(sheet); });
}

void StageStore::startLive() {
    LiveServices* live = liveServices();
    // The guard makes a second call a no-op. started_ also tells shutdown() whether this copy ever
    // went live.
    if (!live || started_) {
        return;
    }
    started_ = true;
    const std::weak_ptr<StageStore> weak = weak_from_this();

    live->startFrontTracker(weakly([](StageStore& store) { store.services_->orderBackdropBehindFront(); }));
    live->setSceneryCallbacks({
        .backdropStyle =
            [weak] {
                const auto store = weak.lock();
                return store ? store->settings().backdropStyle : StageSettings().backdropStyle;
            },
        .spotlight =
            [weak] {
                const auto store = weak.lock();
                const StageSettings fallback;
                return std::pair{store ? store->settings().spotlightRadius : fallback.spotlightRadius,
                                 store ? store->settings().spotlightDim : fallback.spotlightDim};
            },
        .unlockRequest = weakly([](StageStore& store) {
            // An unlock request clears the keyboard lock only if it is on, then republishes
            // availability and state.
            if (store.board().isOn(SwitchKind::lockKeyboard)) {
                store.board().turnOff(SwitchKind::lockKeyboard);
            }
            store.refreshAvailability();
            store.sync();
        }),
    });
    // The status item first: a new item enters the menu bar left of the ones before it, so the
    // divider lands left of the app's own item, which then stays in sight when the divider
    // hides the icons to its left.
    live->installStatusItem(*this);
    live->setDividerInstalled(settings_.menuBarDivider);

    // Recovery of what the last run left comes before the hotkeys, availability and observers, and
    // the timer starts last, so no tick runs before these steps.
    recover(true);
    registerHotkeys();
    refreshAvailability();
    observe();
    if (scheduler_) {
        // Ticks about once a second, each through weakly(), so a freed store stops reacting.
        timer_ = scheduler_->scheduleRepeating(1.0, 0.15, weakly([](StageStore& store) { store.tick(); }));
    }
}

void StageStore::tick() {
    // The window snapshot below is taken only in live mode, and only while auto-start is on, a
    // show is live, or a countdown runs.
    publish(now_, [this] { return clockNow(); });
    if (LiveServices* live = liveServices();
        live && (settings_.autoStart || show_->isLive() || show_->countdownRemaining())) {
        const CaptureSnapshot snapshot = live->windowSnapshot(settings_.detection);
        // The watcher yields a change only when the capture state moves; the show reacts first,
        // then the detected source is republished.
        if (auto change = watcher_->observe(snapshot, now_, show_->isLive())) {
            captureChanged(*change);
        }
    }
    // Each tick steps the core, retries deferred work and saves, then publishes everything once
    // through sync().
    stepShowAndBoard();
    retryPuttingBack();
    saveOwedFiles();
    sync();
}

void StageStore::stepShowAndBoard() {
    show_->tick();
    board_->tick();
}

void StageStore::captureChanged(const CaptureWatcher::Change& change) {
    show_->captureChanged(change);
    publish(detecting_, [this] { return watcher_->active(); });
}

void StageStore::sync() {
    willChange_.fire();
    if (liveServices()) {
        // What changed is shown against the time it changed at: the last tick's may lie seconds
        // back, and a show extended since would show more time left than it has.
        publish(now_, [this] { return clockNow(); });
    }
    // These are derived values: each sync reads them fresh from the show and watcher.
    publish(phase_, [this] { return show_->phase(); });
    publish(countdown_, [this] { return show_->countdownRemaining(); });
    publish(detecting_, [this] { return watcher_->active(); });
    noteJournalProblem();
    if (LiveServices* live = liveServices()) {
        if (countdown_) {
            live->showCountdown(*countdown_);
        } else {
            live->hideCountdown();
        }
        live->updateStatusItem(*this);
    }
    // Example: lastSheetEdits_ is 4 and the show reports 5, so saveSheets() records 5 and writes;
    // the next sync sees equal counts and skips the write.
    if (sheetSavesHeld_ == 0 && show_->sheetsEdits() != lastSheetEdits_) {
        saveSheets();
    }
}

void StageStore::showEnded(const RunSheet& sheet) {
    // Observers told of the change may start and end another show: its sheet is then the newer one.
    RunSheet ended = sheet;
    // Example: the outer call takes ending 3. A nested end raises endings_ to 4 and publishes its
    // own sheet. The outer reader then sees 3 ≠ 4 and keeps the nested sheet.
    const std::uint64_t ending = ++endings_;
    publish(justEnded_, [&]() -> std::optional<RunSheet> {
        return ending == endings_ ? std::optional(std::move(ended)) : justEnded_;
    });
    saveSheets();
}

void StageStore::saveSheets() {
    // The count is recorded before writing, so a sync() triggered during the save does not save
    // again.
    lastSheetEdits_ = show_->sheetsEdits();
    sheetsFile_.save(RunSheetFile::encode(show_->sheets()), clockNow());
}

void StageStore::saveOwedFiles() {
    if (journalOwed_) {
        // The flag stays set until a whole rewrite of the journal succeeds, so every tick retries
        // it.
        journalOwed_ = !saveJournal();
    }
    if (settingsFile_.owed()) {
        saveSettings();
    }
    if (sheetsFile_.owed()) {
        saveSheets();
    }
}

void StageStore::holdingSheetSaves(const std::function<void()>& change) {
    // RAII keeps the count balanced even if change() throws. While the count is above zero, sync()
    // skips its sheet save, and nested holds stack.
    struct Hold {
        int& count;
        explicit Hold(int& count) : count(count) { ++count; }
        ~Hold() { --count; }
    } hold(sheetSavesHeld_);
    change();
}

void StageStore::shutdown() {
    if (mode_ == Mode::live && !started_) {
        // A copy that never went live (a second copy about to quit) shares the files and the
        // journal of the running one: stopping or saving here would undo that copy's work.
        return;
    }
    // The timer stops first, so no tick interleaves with the teardown below.
    if (timer_ && scheduler_) {
        scheduler_->invalidate(*timer_);
    }
    // The show ends with the quit reason and every switch goes off before the director quits and
    // the sheets are saved.
    show_->stop(EndReason::quit);
    board_->allOff();
    director_->quitting();
    saveSheets();
    // The last chance for settings that could not be saved when they were changed.
    if (settingsFile_.owed()) {
        saveSettings();
    }
    if (LiveServices* live = liveServices()) {
        live->hideCountdown();
        sayWhatQuitLoses();
    }
}

void StageStore::sayWhatQuitLoses() {
    // Held when the file reads back as the value would once written: dates keep only what the
    // file can hold, and a missing file reads as the defaults.
    const auto settingsHeld = [this](const base::FileAt& file) {
        const auto text = SettingsFile::encode(settings_);
        // An encode that fails counts as not held.
        return text && SettingsFile::decode(*text) == SettingsFile::load(file);
    };
    const auto sheetsHeld = [this](const base::FileAt& file) {
        const auto text = RunSheetFile::encode(show_->sheets());
        return text && RunSheetFile::decode(*text) == RunSheetFile::load(file);
    };
    // lostAtQuit answers a message only for a file whose value is not held; each such message goes
    // to standard error.
    for (const auto& lost : {settingsFile_.lostAtQuit("its settings", settingsHeld),
                             sheetsFile_.lostAtQuit("its run sheets", sheetsHeld)}) {
        if (lost) {
            std::fprintf(stderr, "%s\n", lost->c_str());
        }
    }
}

} // namespace corvelane
