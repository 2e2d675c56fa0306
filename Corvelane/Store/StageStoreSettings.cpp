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
    settingsFile_.save(SettingsFile::encode(settings_), clockNow());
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
    std::optional<CaptureSnapshot> snapshot;
    std::optional<CaptureSource> source;
    if (LiveServices* live = liveServices()) {
        // The watcher still knows the displays the show's share was found on: a resolution the
        // show set does not end it, nor hide a share handed to another app meanwhile.
        snapshot = live->windowSnapshot(settings_.detection);
        source = watcher_->find(*snapshot, show_->isLive());
    }
    show_->wake(source);
    if (source && show_->isLive()) {
        show_->captureChanged(CaptureWatcher::Change::started(*source));
        // In place of a reset, so that the share ends after the stop delay even when the start
        // delay never sees it again.
        watcher_->adopt(*snapshot, clockNow());
    } else {
        watcher_->reset();
    }
    sync();
}

} // namespace corvelane
