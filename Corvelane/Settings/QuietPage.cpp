/*
 * Builds the Quiet settings tab from three sections. The first holds a status row with buttons to
 * open the platform's Shortcuts app and to recheck, plus text fields for the two shortcut names.
 * The second lists numbered steps that quote those names, and the third is fixed explanatory text.
 * The status comes from the store's availability entry for doNotDisturb, and the names are read
 * and written through bindSetting.
 */
#include "Corvelane/Settings/QuietPage.hpp"

#include "Corvelane/DesignKit/QuietButtonStyle.hpp"
#include "Corvelane/DesignKit/Theme.hpp"
#include "Corvelane/Settings/SettingsBinding.hpp"
#include "Corvelane/Settings/SettingsPage.hpp"
#include "Corvelane/Settings/StepRow.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/TextField.hpp"

namespace corvelane {

using namespace platform::ui;

namespace {

// Passed as a path to services.openApplication.
constexpr const char* shortcutsApp = "/System/Applications/Shortcuts.app";

// Unlike the Switches page, a missing entry counts as not set up: nothing has been found yet.
bool ready(const StageStore& store) {
    // Ready only if the entry exists and isReady() holds. An availability map with no doNotDisturb
    // entry gives false, so the row reads "Not set up yet".
    const auto found = store.availability().find(EffectKind::doNotDisturb);
    return found != store.availability().end() && found->second.isReady();
}

View stateControls(StageStore& store, const SettingsServices& services) {
    StageStore* s = &store;
    // openApplication is copied into the closure and tested first, so without one the button does
    // nothing.
    return HStack({Button("Open Shortcuts",
                          [open = services.openApplication] {
                              if (open) {
                                  open(shortcutsApp);
                              }
                          })
                       .buttonStyle(QuietButtonStyle(true, Theme::ink)),
                   Button("Check again", [s] {
                       // The status row is not touched here; it reads availability whenever the
                       // section is built.
                       s->recheckShortcuts();
                   }).buttonStyle(QuietButtonStyle(true, Theme::ink))});
}

// No visible label (the row's title says it); the title still names it to accessibility.
template <class Field>
View nameField(StageStore& store, std::string title, Field field) {
    // labelsHidden keeps the title out of sight; the width is fixed at 200 and the height is left
    // to the field.
    return TextField(std::move(title), bindSetting(store, field)).labelsHidden().frame(200, std::nullopt);
}

View doNotDisturbSection(StageStore& store, const SettingsServices& services) {
    // Read once, so the status row's title, subtitle and symbol are always chosen from the same
    // answer.
    const bool found = ready(store);
    return SettingsSection(
        "Do Not Disturb",
        "macOS has no public way for an app to switch a Focus on or off, so Corvelane runs two shortcuts "
        "that "
        "you make once. They run silently through the built-in `shortcuts` command; no permission is needed.",
        {
            SettingRow(found ? "Ready" : "Not set up yet",
                       found ? "Both shortcuts were found."
                             : "Corvelane will skip Do Not Disturb until both shortcuts exist.",
                       found ? "checkmark.seal.fill" : "exclamationmark.triangle", false,
                       stateControls(store, services)),
            SettingRow(
                "Shortcut that turns it on", std::nullopt, "moon.fill", false,
                nameField(
                    store, "Shortcut that turns it on", [](auto& s) -> auto& { return s.focusOnShortcut; })),
            SettingRow("Shortcut that turns it off", std::nullopt, "moon", true,
                       nameField(
                           store, "Shortcut that turns it off",
                           [](auto& s) -> auto& { return s.focusOffShortcut; })),
        });
}

// Steps 1 and 4 splice in the names current when this section is built, between typographic
// quotes.
View stepsSection(const StageSettings& settings) {
    return SettingsSection(
        "Make the two shortcuts", std::nullopt,
        {VStack(
             {HorizontalAlignment::leading, Theme::Space::m},
             {StepRow(1, "In Shortcuts, choose File \u203A New Shortcut and name it \u201C" +
                             settings.focusOnShortcut + "\u201D."),
              StepRow(2,
                      "Add the action \u201CSet Focus\u201D, pick Do Not Disturb, set it to Turn On, until "
                      "Turned Off."),
              StepRow(
                  3, "Optional: before it, add \u201CGet Current Focus\u201D, and at the end \u201CStop and "
                     "Output\u201D with that Current Focus. Then if a Focus was already on, Corvelane leaves "
                     "it on afterwards."),
              StepRow(4, "Make a second shortcut named \u201C" + settings.focusOffShortcut +
                             "\u201D with \u201CSet Focus\u201D \u203A Do Not Disturb \u203A Turn Off."),
              StepRow(5, "Come back here and click Check again.")})
             .padding(14)});
}

// Fixed text only; it reads nothing from the store.
View goodToKnowSection() {
    return SettingsSection(
        "Good to know", std::nullopt,
        {VStack(
             {HorizontalAlignment::leading, 6},
             {Text("Because a Focus can't be read, Corvelane can't tell if you switch Do Not Disturb off "
                   "yourself "
                   "mid-show; it turns it off at the end either way (unless step 3 said it was already on).")
                  .fixedSize(false, true),
              Text("Alert sounds are muted by setting the alert volume to zero \u2014 no permission needed "
                   "\u2014 "
                   "and put back to your level afterwards.")
                  .fixedSize(false, true),
              Text("Keep Awake here is simple: no sleep while the show is on. For timed sessions, task "
                   "watching "
                   "and closed-lid mode, see our app Sarnix.")
                  .fixedSize(false, true)})
             .font(Theme::Typo::small)
             .foregroundStyle(Theme::ink2)
             .padding(14)});
}

} // namespace

// The sections appear in this order: status and names, steps, notes.
View QuietPage(StageStore& store, const SettingsServices& services) {
    return SettingsPage(
        "Quiet please",
        "Notifications popping up mid-share are the classic blooper. Corvelane turns on Do Not "
        "Disturb and mutes alert sounds for the show, then puts both back.",
        {doNotDisturbSection(store, services), stepsSection(store.settings()), goodToKnowSection()});
}

} // namespace corvelane
