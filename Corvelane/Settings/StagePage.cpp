/*
 * Builds the Stage tab from rows bound to the store's settings. Each planned change is a lamp
 * toggle on one StagePlan flag, made by planRow through a member pointer. The timing section adds
 * pickers for the time limit and the resolution. The store is read while the page is built, so
 * details, notes and the backdrop summary show the state at that moment. Every edit goes through
 * bindSetting and is one settings write.
 */
#include "Corvelane/Settings/StagePage.hpp"

#include "Corvelane/DesignKit/LampToggle.hpp"
#include "Corvelane/Settings/MinuteChoices.hpp"
#include "Corvelane/Settings/SettingsBinding.hpp"
#include "Corvelane/Settings/SettingsPage.hpp"
#include "CorvelaneCore/Stage/Fmt.hpp"

namespace corvelane {

using namespace platform::ui;

namespace {

using PlanFlag = bool StagePlan::*;

View planRow(StageStore& store, std::string title, std::string detail, std::string symbol, PlanFlag flag,
             EffectKind kind, bool last) {
    // The availability note replaces the detail only while the change is on; a change that is off
    // keeps its plain detail.
    const bool on = store.settings().plan.*flag;
    if (on) {
        // A kind missing from the availability map, or one with no note, leaves the detail as
        // given.
        const auto found = store.availability().find(kind);
        if (found != store.availability().end()) {
            if (auto note = found->second.note()) {
                // Prefixes a warning sign forced to text style, so a note "X" becomes "⚠︎ X".
                detail = "\u26A0\uFE0E " + *note;
            }
        }
    }
    // The member pointer lets this single lambda bind any bool flag of StagePlan.
    auto binding = bindSetting(
        store, [flag](auto& s) -> auto& { return s.plan.*flag; });
    // The title is copied rather than moved because the toggle uses it too as its label, and
    // moving it in one argument could empty it for the other.
    return SettingRow(title, std::move(detail), std::move(symbol), last, LampToggle(binding, title));
}

View timingSection(StageStore& store) {
    // A "None" entry followed by six fixed minute counts from 15 to 120, each labelled by
    // Fmt::minutes.
    const auto limits = minuteChoices("None", {15, 30, 45, 60, 90, 120}, Fmt::minutes);
    // "Leave as is" holds an empty optional, so choosing it clears plan.resolution; each common
    // preset follows under its own label.
    std::vector<PickerOption<std::optional<ResolutionPreset>>> resolutions{
        {"Leave as is", std::nullopt, std::nullopt}};
    for (const ResolutionPreset& preset : ResolutionPreset::common()) {
        resolutions.push_back({preset.label(), std::nullopt, preset});
    }
    return SettingsSection(
        "Timing and picture",
        "The resolution is applied for Corvelane's lifetime only: if it quits, macOS puts your usual "
        "resolution back by itself.",
        {
            SettingRow("3\u00B72\u00B71 countdown",
                       "Before a show you start by hand. Automatic shows start at once.", "timer", false,
                       LampToggle(bindSetting(
                                      store, [](auto& s) -> auto& { return s.countdown; }),
                                  "Countdown")),
            SettingRow("Time limit", "Ends the show after this long. +15 min from the dropdown.", "hourglass",
                       false,
                       Picker("Time limit",
                              bindSetting(
                                  store, [](auto& s) -> auto& { return s.timeLimitMinutes; }),
                              limits)
                           .labelsHidden()
                           .frame(110, std::nullopt, Alignment::trailing)),
            SettingRow("Recording resolution", "Switches the main display for the show.", "rectangle.dashed",
                       false,
                       Picker("Recording resolution",
                              bindSetting(
                                  store, [](auto& s) -> auto& { return s.plan.resolution; }),
                              resolutions)
                           .labelsHidden()
                           .frame(130, std::nullopt, Alignment::trailing)),
            SettingRow("Red dot and timer in the menu bar", std::nullopt, "record.circle", true,
                       LampToggle(bindSetting(
                                      store, [](auto& s) -> auto& { return s.showTimerInMenuBar; }),
                                  "Menu bar timer")),
        });
}

} // namespace

// The plan lambda only spares passing the store to each planRow call.
View StagePage(StageStore& store) {
    const auto plan = [&store](std::string title, std::string detail, std::string symbol, PlanFlag flag,
                               EffectKind kind, bool last) {
        return planRow(store, std::move(title), std::move(detail), std::move(symbol), flag, kind, last);
    };
    // The sections appear in a fixed order. In each card, only the row passed `last` as true drops
    // its hairline: Dark Mode, keeping awake and the login row. The backdrop row's detail is the
    // current backdrop style's summary, and the login row's detail is whatever loginItemError
    // returns.
    return SettingsPage(
        "The stage",
        "What Corvelane does when a show starts. Every change is written to a journal before it's made and "
        "undone in reverse when the show ends \u2014 anything you change back yourself in the meantime is "
        "left "
        "alone.",
        {
            SettingsSection(
                "Clear the stage", std::nullopt,
                {
                    plan("Hide desktop icons", "Covers them with your wallpaper. Finder isn't touched.",
                         "menubar.dock.rectangle", &StagePlan::hideDesktopIcons, EffectKind::desktopIcons,
                         false),
                    plan("Hide other apps",
                         "Keeps the app in front, the one sharing, recorders and your list below.",
                         "eye.slash", &StagePlan::hideOtherApps, EffectKind::appHidden, false),
                    plan("Backdrop behind the front window", store.settings().backdropStyle.summary(),
                         "rectangle.inset.filled", &StagePlan::backdrop, EffectKind::backdrop, false),
                    plan("Hide the Dock", "Turns on Dock hiding through System Events.", "dock.rectangle",
                         &StagePlan::hideDock, EffectKind::dockAutohide, false),
                    plan("Tidy the menu bar", "Hides the icons left of Corvelane's divider.",
                         "menubar.rectangle", &StagePlan::tidyMenuBar, EffectKind::menuBarTidy, false),
                    plan("Dark Mode", "Switches the Mac to Dark Mode for the show.", "circle.lefthalf.filled",
                         &StagePlan::darkMode, EffectKind::darkMode, true),
                }),
            SettingsSection(
                "Quiet please", std::nullopt,
                {
                    plan("Do Not Disturb", "Runs your two Corvelane shortcuts (see Quiet).", "moon.fill",
                         &StagePlan::doNotDisturb, EffectKind::doNotDisturb, false),
                    plan("Mute alert sounds", "Sets the alert volume to zero.", "bell.slash.fill",
                         &StagePlan::muteAlerts, EffectKind::alertVolume, false),
                    plan("Keep the Mac awake", "No screen dimming or sleep mid-show.", "cup.and.saucer.fill",
                         &StagePlan::keepAwake, EffectKind::keepAwake, true),
                }),
            timingSection(store),
            KeepVisibleSection(store),
            SettingsSection(
                "Corvelane", std::nullopt,
                {SettingRow("Open at login", store.loginItemError(), "power", true,
                            LampToggle(bindSetting(
                                           store, [](auto& s) -> auto& { return s.launchAtLogin; }),
                                       "Open at login"))}),
        });
}

} // namespace corvelane
