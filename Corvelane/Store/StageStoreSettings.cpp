// Settings propagation, availability and the system events of a store.
#include "Corvelane/Store/StageStore.hpp"
#include "CorvelaneCore/Stage/CaptureRules.hpp"
#include "CorvelaneCore/Stage/SettingsFile.hpp"

#include <utility>

namespace corvelane {

void StageStore::setSettings(StageSettings settings) {
    if (settings == settings_) {
        return;
    }
    willChange_.fire();
    // Compared after the announcement: an observer may have written settings meanwhile.
    const StageSettings old = std::exchange(settings_, std::move(settings));
    if (old == settings_) {
        return;
    }
    show_->settings = settings_;
    board_->settings = settings_;
    watcher_->options = settings_.detection;
    saveSettings();
    settingsChanged(old);
}

void StageStore::saveSettings() {
    // A failed save stays owed: the next change, a tick or the quit tries again.
    settingsFile_.save([this](const auto& url) { return SettingsFile::save(settings_, url); }, clockNow());
}

void StageStore::editSettings(const std::function<void(StageSettings&)>& edit) {
    StageSettings settings = settings_;
    edit(settings);
    setSettings(std::move(settings));
}

void StageStore::settingsChanged(const StageSettings& old) {
    LiveServices* live = liveServices();
    if (!live) {
        return;
    }
    const StageSettings current = settings_;
    if (old.stageHotkey != current.stageHotkey || old.switches != current.switches) {
        registerHotkeys();
    }
    if (old.menuBarDivider != current.menuBarDivider) {
        // The tidy switch needs the divider: put its change back before the divider goes.
        if (!current.menuBarDivider && board_->isOn(SwitchKind::tidyMenuBar)) {
            board_->turnOff(SwitchKind::tidyMenuBar);
        }
        live->setDividerInstalled(current.menuBarDivider);
        refreshAvailability();
    }
    if (old.backdropStyle != current.backdropStyle && live->backdropIsUp()) {
        live->hideBackdrop();
        live->showBackdrop();
    }
    if (old.launchAtLogin != current.launchAtLogin) {
        setLoginItem(current.launchAtLogin);
    }
    if (old.focusOnShortcut != current.focusOnShortcut || old.focusOffShortcut != current.focusOffShortcut) {
        refreshAvailability();
    }
    live->updateStatusItem(*this);
}

void StageStore::setLoginItem(bool enabled) {
    publish(loginItemError_, [] { return std::optional<std::string>(); });
    LiveServices* live = liveServices();
    if (!live || !live->runsFromAppBundle()) {
        publish(loginItemError_,
                [] { return std::optional<std::string>("Available in the installed app."); });
        return;
    }
    if (auto failure = live->setLoginItem(enabled)) {
        publish(loginItemError_, [&failure] { return std::move(failure); });
    }
}

void StageStore::refreshAvailability() {
    std::map<EffectKind, Availability> fresh;
    for (EffectKind kind : allEffectKinds) {
        fresh.emplace(kind, system_->availability(kind));
    }
    publish(availability_, [&fresh] { return std::move(fresh); });
}

void StageStore::recheckShortcuts() {
    if (LiveServices* live = liveServices()) {
        live->relistShortcuts();
    }
    publish(shortcutsChecked_, [this] { return std::optional<TimePoint>(now_); });
    refreshAvailability();
}

void StageStore::observe() {
    services_->observe({
        .didWake = weakly([](StageStore& store) { store.didWake(); }),
        .screensChanged = weakly([](StageStore& store) { store.screensChanged(); }),
        .cue =
            [weak = weak_from_this()](std::optional<std::string> word) {
                if (const auto store = weak.lock()) {
                    store->cue(word.value_or("toggle"), "Cued by another app");
                }
            },
    });
}

void StageStore::screensChanged() {
    show_->displaysChanged();
    if (LiveServices* live = liveServices()) {
        live->screensChanged();
    }
    sync();
}

void StageStore::didWake() {
    watcher_->reset();
    std::optional<CaptureSource> source;
    if (LiveServices* live = liveServices()) {
        const DetectionOptions detection = settings_.detection;
        source = CaptureRules::evaluate(live->windowSnapshot(detection), detection);
    }
    show_->wake(source);
    if (source && show_->isLive()) {
        show_->captureChanged(CaptureWatcher::Change::started(*source));
        // The reset left the watcher without the show's source: were the share to end before
        // the start delay saw it again, no end would ever be reported and the show would stay live.
        watcher_->adopt(*source, clockNow());
    }
    sync();
}

} // namespace corvelane
