// The show and switch actions of the views, the menu, the status item and the cues.
#include "Corvelane/DesignKit/Motion.hpp"
#include "Corvelane/Store/StageStore.hpp"
#include "Platform/UI/Environment.hpp"

namespace corvelane {

namespace {

// How long the curtain-down banner outlives its show.
constexpr double justEndedShownFor = 600.0;

} // namespace

void StageStore::animated(const std::function<void()>& change) {
    // Read at this moment: the setting may change while the app runs.
    LiveServices* live = liveServices();
    const bool reduce = live ? live->reduceMotion() : platform::ui::displayShouldReduceMotion();
    const platform::ui::Animation animation = Motion::unlessReduced(Motion::curtain, reduce);
    if (animate) {
        animate(animation, change);
    } else {
        change();
    }
}

void StageStore::startShow(const std::string& how, std::optional<bool> countdown) {
    setJustEnded(std::nullopt);
    if (LiveServices* live = liveServices()) {
        live->closeDropdown();
    }
    animated([&] { show_->start(how, countdown); });
    sync();
}

void StageStore::stopShow() {
    animated([&] { show_->stop(EndReason::stopped); });
    sync();
}

void StageStore::setSwitch(SwitchKind kind, bool on) {
    if (!on) {
        if (board_->isOn(kind)) {
            board_->turnOff(kind);
        }
    } else {
        // An action holds nothing, so it runs again at every call.
        if (!board_->isOn(kind) || isAction(kind)) {
            board_->turnOn(kind);
        }
        if (LiveServices* live = liveServices(); live && isAction(kind)) {
            live->closeDropdown();
        }
    }
    refreshAvailability();
    sync();
}

void StageStore::toggleSwitch(SwitchKind kind) {
    setSwitch(kind, board_->isOn(kind) ? isAction(kind) : true);
}

void StageStore::popoverWillOpen() {
    setRoute(PopoverRoute::home);
    refreshAvailability();
    if (justEnded_) {
        const TimePoint end = justEnded_->endedAt.value_or(now_);
        if (secondsBetween(end, now_) > justEndedShownFor) {
            setJustEnded(std::nullopt);
        }
    }
}

void StageStore::clearSheets() {
    holdingSheetSaves([&] {
        show_->clearSheets();
        setRecovered(std::nullopt);
        setJustEnded(std::nullopt);
    });
    saveSheets();
}

void StageStore::openSettings(std::optional<SettingsTab> tab) {
    if (tab) {
        setSettingsTab(*tab);
    }
    if (LiveServices* live = liveServices()) {
        live->closeDropdown();
        live->showSettingsWindow();
    }
}

void StageStore::quit() {
    if (LiveServices* live = liveServices()) {
        live->terminate();
    }
}

} // namespace corvelane
