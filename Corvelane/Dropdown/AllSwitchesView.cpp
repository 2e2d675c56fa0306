/*
 * Builds the page listing every switch kind. It has a header with a back button to the home route
 * and an All off button, one row per kind separated by thin rules inside a cue card, and a foot
 * that opens the Switches settings tab. Each row reads the board for its on state and timer and
 * the settings for its hotkey. An action kind starts through flipSwitch, and any other kind gets a
 * LampToggle that writes back through setSwitch.
 */
#include "Corvelane/Dropdown/AllSwitchesView.hpp"

#include "Corvelane/DesignKit/CueCard.hpp"
#include "Corvelane/DesignKit/IconButton.hpp"
#include "Corvelane/DesignKit/LampToggle.hpp"
#include "Corvelane/DesignKit/QuietButtonStyle.hpp"
#include "Corvelane/DesignKit/Theme.hpp"
#include "Corvelane/Dropdown/DropdownPage.hpp"
#include "Corvelane/Dropdown/StoreAction.hpp"
#include "Corvelane/Dropdown/SwitchHelpers.hpp"
#include "CorvelaneCore/Stage/Fmt.hpp"
#include "Platform/UI/Button.hpp"

namespace corvelane {

using namespace platform::ui;

namespace {

// The row's second line: the auto-off time, the board's note, the full availability note, or what
// the switch does.
std::string detail(const StageStore& store, SwitchKind kind) {
    // The first source that gives text wins. A running auto-off timer therefore hides any board or
    // availability note for that switch.
    if (const auto left = store.board().remaining(kind)) {
        return "Turns off in " + Fmt::clock(*left);
    }
    if (auto note = boardNote(store, kind)) {
        return std::move(*note);
    }
    if (auto note = availabilityNote(store, kind)) {
        return std::move(*note);
    }
    // Fallback: the kind's own fixed description.
    return std::string(note(kind));
}

View row(const std::shared_ptr<StageStore>& store, SwitchKind kind) {
    const bool isOn = store->board().isOn(kind);
    const std::string name(title(kind));
    const std::string line = detail(*store, kind);
    std::vector<View> parts{
        Symbol(std::string(symbol(kind)))
            .font(Font::system(12, FontWeight::semibold))
            .frame(20, std::nullopt)
            .foregroundStyle(isOn ? Theme::light : Theme::ink2),
        VStack({HorizontalAlignment::leading, 1},
               {Text(name).font(Theme::Typo::body).foregroundStyle(Theme::ink),
                Text(line).font(Theme::Typo::small).foregroundStyle(Theme::ink3).lineLimit(1)})
            // The line is cut to fit; the tooltip has all of it.
            .help(line),
    };
    if (const auto hotkey = store->settings().prefs(kind).hotkey) {
        parts.push_back(Text(hotkey->display())
                            .font(Font::system(10.5, FontWeight::regular, FontDesign::monospaced))
                            .foregroundStyle(Theme::ink3));
    }
    parts.push_back(Spacer());
    // Action kinds have no on state to show, so they get a Start button instead of a lamp.
    if (isAction(kind)) {
        parts.push_back(
            Button("Start", flipSwitch(store, kind)).buttonStyle(QuietButtonStyle(true, Theme::ink)));
    } else {
        // The setter holds the store weakly, so the toggle does not keep the store alive. Once the
        // store is gone, a flip does nothing.
        const auto set = [weak = std::weak_ptr<StageStore>(store), kind](bool on) {
            if (const auto s = weak.lock()) {
                s->setSwitch(kind, on);
            }
        };
        // The getter returns the on state captured when the row was built. The lamp shows a new
        // state only after the store changes and the page is rebuilt.
        parts.push_back(LampToggle(Binding<bool>{[isOn] { return isOn; }, set}, name));
    }
    return HStack({VerticalAlignment::center, Theme::Space::s}, std::move(parts))
        .padding(Edges::horizontal, 10)
        .frame(FrameLimits{.minHeight = 40});
}

} // namespace

AllSwitchesView::operator View() const {
    std::vector<View> header{
        IconButton("chevron.left", "Back", turnPage(store, PopoverRoute::home)),
        Text("All switches").font(Theme::Typo::titleSmall).foregroundStyle(Theme::ink),
        Spacer(),
    };
    // All off appears only while the board reports at least one switch on.
    if (store->board().onCount() >= 1) {
        header.push_back(Button("All off", onStore(store,
                                                   [](StageStore& s) {
                                                       s.board().allOff();
                                                       // sync follows allOff so the change is published at
                                                       // once, the same way the live +15 min button
                                                       // publishes its extension.
                                                       s.sync();
                                                   }))
                             .buttonStyle(QuietButtonStyle(true, Theme::ink)));
    }

    std::vector<View> rows;
    // Rows follow the order of allSwitchKinds. A 1-point rule goes between rows, never before the
    // first, and is indented 38 points from the leading edge.
    for (const SwitchKind kind : allSwitchKinds) {
        if (!rows.empty()) {
            rows.push_back(Rectangle().fill(Theme::rule).frame(std::nullopt, 1).padding(Edges::leading, 38));
        }
        // The kind's raw value is the row id, so each row keeps its identity across rebuilds.
        rows.push_back(row(store, kind).id(std::string(rawValue(kind))));
    }

    return dropdownPage(
        HStack({VerticalAlignment::center}, std::move(header)),
        {cueCard(VStack({HorizontalAlignment::center, 0}, std::move(rows)), 0, Theme::Radius::card)},
        HStack({VerticalAlignment::center},
               {
                   Text("Auto-off, hotkeys and which switches are pinned: Settings › Switches.")
                       .font(Theme::Typo::small)
                       .foregroundStyle(Theme::ink3),
                   Spacer(),
                   Button("Settings",
                          onStore(store, [](StageStore& s) { s.openSettings(SettingsTab::switches); }))
                       .buttonStyle(QuietButtonStyle(true, Theme::ink)),
               }));
}

} // namespace corvelane
