/*
 * Builds the Switches tab as a page of sections. The page holds a hotkey problem banner when the
 * store reports one, the switch card, the spotlight sliders, a text card on what is left out, and
 * a permissions card. The switch card opens with a column header laid out over the controls of
 * each SwitchSettingsRow below it. The banner and the permission tags read the store once, while
 * the page is built, so they show the state at that moment.
 */
#include "Corvelane/Settings/SwitchesPage.hpp"

#include "Corvelane/DesignKit/Banner.hpp"
#include "Corvelane/DesignKit/ShortNote.hpp"
#include "Corvelane/DesignKit/Tag.hpp"
#include "Corvelane/DesignKit/Theme.hpp"
#include "Corvelane/Settings/SettingsBinding.hpp"
#include "Corvelane/Settings/SettingsPage.hpp"
#include "Platform/UI/Slider.hpp"

namespace corvelane {

using namespace platform::ui;

namespace {

// The leading spacer pushes the labels to the trailing edge. The 128-point Auto-off label matches
// the auto-off picker's frame, and the 14-point sides match each row's padding.
View columnHeader() {
    return HStack({VerticalAlignment::center, Theme::Space::m},
                  {Spacer(), Text("Auto-off").frame(128, std::nullopt, Alignment::leading),
                   Text("Hotkey").frame(112, std::nullopt, Alignment::leading),
                   Text("Pin").frame(22, std::nullopt, Alignment::center)})
        .font(Theme::Typo::kicker)
        .tracking(1.2)
        .foregroundStyle(Theme::ink3)
        .padding(EdgeInsets{9, 14, 2, 14});
}

View perm(StageStore& store, std::string title, std::string detail, EffectKind kind) {
    View tag;
    const auto found = store.availability().find(kind);
    // A kind missing from the availability map is shown as Ready, the same as one that reports
    // ready.
    if (found == store.availability().end() || found->second.isReady()) {
        tag = Tag("Ready", "checkmark", Theme::sage, Theme::sage.opacity(0.12));
    } else {
        // A kind that is not ready shows its note shortened by shortNote, with no symbol and in
        // the velvet colours.
        tag =
            Tag(shortNote(found->second.note().value_or("")), std::nullopt, Theme::velvet, Theme::velvetSoft);
    }
    // The detail follows the title after a middle dot, and the spacer pushes the tag to the
    // trailing edge.
    return HStack({Text(std::move(title)).font(Theme::Typo::body).foregroundStyle(Theme::ink),
                   Text("\u00B7 " + detail).font(Theme::Typo::small).foregroundStyle(Theme::ink3), Spacer(),
                   tag});
}

// The member pointer lets one helper bind any double field of StageSettings to a 180-point slider
// from minimum to maximum.
View slider(StageStore& store, std::string label, double StageSettings::*field, double minimum,
            double maximum) {
    return Slider(std::move(label),
                  bindSetting(
                      store, [field](auto& s) -> auto& { return s.*field; }),
                  minimum, maximum)
        .frame(180, std::nullopt);
}

} // namespace

View SwitchesPage(StageStore& store, const SettingsServices& services) {
    std::vector<View> content;
    // The banner comes first on the page, and only while the store reports a hotkey problem.
    if (const auto& problem = store.hotkeyProblem()) {
        content.push_back(Banner("keyboard", *problem, Theme::velvet, Theme::velvetSoft));
    }
    std::vector<View> rows{columnHeader()};
    // Only the last kind gets `last` set: with n kinds, i = n - 1 gives i + 1 == n, so only the
    // final row drops its hairline.
    for (std::size_t i = 0; i < allSwitchKinds.size(); ++i) {
        const SwitchKind kind = allSwitchKinds[i];
        // Each row's id is the kind's raw value.
        rows.push_back(SwitchSettingsRow(store, kind, i + 1 == allSwitchKinds.size(), services)
                           .id(std::string(rawValue(kind))));
    }
    content.push_back(SettingsSection("Switches", std::nullopt, std::move(rows)));
    // The spotlight size slides from 60 to 260 and the darkness from 0.2 to 0.85, each bound to
    // its own StageSettings field.
    content.push_back(
        SettingsSection("Pointer Spotlight", std::nullopt,
                        {SettingRow("Size", std::nullopt, "circle.dashed", false,
                                    slider(store, "Size", &StageSettings::spotlightRadius, 60, 260)),
                         SettingRow("Darkness", std::nullopt, "circle.lefthalf.filled", true,
                                    slider(store, "Darkness", &StageSettings::spotlightDim, 0.2, 0.85))}));
    content.push_back(SettingsSection("Not included, on purpose", std::nullopt,
                                      {Text("Night Shift and True Tone have no public API on macOS \u2014 "
                                            "only a private framework controls them, "
                                            "and private frameworks can break with any update or reach into "
                                            "things they shouldn't. Corvelane "
                                            "leaves them out rather than use one.")
                                           .font(Theme::Typo::small)
                                           .foregroundStyle(Theme::ink2)
                                           .fixedSize(false, true)
                                           .padding(14)}));
    // Each tag shows the availability of its effect kind at the moment the page is built.
    content.push_back(SettingsSection(
        "Permissions, asked only when first used", std::nullopt,
        {VStack(
             {HorizontalAlignment::leading, 6},
             {perm(store, "Hide Dock, Dark Mode", "Automation \u203A System Events",
                   EffectKind::dockAutohide),
              perm(store, "Lock Keyboard", "Accessibility", EffectKind::keyboardLock),
              perm(store, "Do Not Disturb", "Two shortcuts you add once (Quiet)", EffectKind::doNotDisturb),
              Text("Everything else \u2014 hiding apps and icons, the backdrop, the spotlight, alert sounds, "
                   "the "
                   "microphone, keeping awake \u2014 needs no permission.")
                  .font(Theme::Typo::small)
                  .foregroundStyle(Theme::ink3)
                  .fixedSize(false, true)
                  .padding(Edges::top, 2)})
             .padding(14)}));
    return SettingsPage(
        "Switches",
        "One-click toggles in the dropdown. Pinned ones show on the front; the rest are under Show "
        "all. Each can turn itself off after a while and have its own hotkey.",
        std::move(content));
}

} // namespace corvelane
