/*
 * Builds one switch's settings row from two layers of bindings. prefsBinding reads and writes a
 * kind's whole SwitchPrefs through the store, and prefsField narrows that to one member. A field
 * write reads the current prefs, changes that member and writes them all back, so the other fields
 * keep their values. The row shows a symbol, a title with its note, an auto-off picker for
 * switches that are not actions, a hotkey field and a pin checkbox.
 */
#include "Corvelane/DesignKit/Theme.hpp"
#include "Corvelane/Settings/HotkeyField.hpp"
#include "Corvelane/Settings/MinuteChoices.hpp"
#include "Corvelane/Settings/SwitchesPage.hpp"
#include "CorvelaneCore/Stage/Fmt.hpp"
#include "Platform/UI/Picker.hpp"
#include "Platform/UI/Toggle.hpp"

namespace corvelane {

using namespace platform::ui;

namespace {

// The switch's preferences: the stored entry, else its defaults; a write stores them whole.
Binding<SwitchPrefs> prefsBinding(StageStore& store, SwitchKind kind) {
    StageStore* s = &store;
    return {[s, kind] { return s->settings().prefs(kind); },
            [s, kind](SwitchPrefs prefs) {
                s->editSettings([&](StageSettings& settings) { settings.setPrefs(kind, std::move(prefs)); });
            }};
}

// One field of the preferences, written back as the whole preferences.
template <class T>
Binding<T> prefsField(const Binding<SwitchPrefs>& prefs, T SwitchPrefs::*field) {
    return {[prefs, field] { return prefs.get().*field; },
            [prefs, field](T value) {
                // The prefs are read when the write happens, not when the binding was made, so a
                // change made meanwhile to another field is not lost.
                SwitchPrefs changed = prefs.get();
                changed.*field = std::move(value);
                prefs.set(std::move(changed));
            }};
}

View autoOffMenu(const Binding<SwitchPrefs>& prefs) {
    // "Stays on", then six minute counts from 5 to 240, each labelled "Off after " plus
    // Fmt::minutes of the count.
    const auto choices = minuteChoices("Stays on", {5, 15, 30, 60, 120, 240},
                                       [](std::int64_t n) { return "Off after " + Fmt::minutes(n); });
    // The 128-point width matches the "Auto-off" column header in SwitchesPage.
    return Picker("Auto-off", prefsField(prefs, &SwitchPrefs::autoOffMinutes), choices)
        .labelsHidden()
        .frame(128, std::nullopt, Alignment::leading)
        .help("Auto-off");
}

} // namespace

View SwitchSettingsRow(StageStore& store, SwitchKind kind, bool last, const SettingsServices& services) {
    const auto prefs = prefsBinding(store, kind);
    // Qualified because the local `title` is already in scope in its own initializer, and would
    // otherwise hide the free function.
    const std::string title(corvelane::title(kind));
    std::vector<View> row{
        Symbol(std::string(symbol(kind)))
            .font(Font::system(12, FontWeight::semibold))
            .foregroundStyle(Theme::ink2)
            .frame(18, std::nullopt),
        VStack({HorizontalAlignment::leading, 1},
               {Text(title).font(Theme::Typo::body).foregroundStyle(Theme::ink),
                Text(std::string(note(kind)))
                    .font(Theme::Typo::small)
                    .foregroundStyle(Theme::ink3)
                    .lineLimit(1)})
            // The note is cut to one line; the tooltip has all of it.
            .help(std::string(note(kind))),
        Spacer(8),
    };
    if (!isAction(kind)) {
        row.push_back(autoOffMenu(prefs));
    }
    // services.pauseHotkeys is passed as given, even when it is empty.
    row.push_back(HotkeyField(prefsField(prefs, &SwitchPrefs::hotkey), services.pauseHotkeys));
    row.push_back(Toggle("Pin " + title, prefsField(prefs, &SwitchPrefs::pinned), ToggleStyle::checkbox)
                      .labelsHidden()
                      .help("Pin to the dropdown"));
    std::vector<View> stack{HStack({VerticalAlignment::center, Theme::Space::m}, std::move(row))
                                .padding(EdgeInsets{7, 14, 7, 14})};
    if (!last) {
        // Unlike SettingRow's hairline, this one starts 44 points in, past the padding and the
        // symbol column.
        stack.push_back(Rectangle().fill(Theme::rule).frame(std::nullopt, 1).padding(Edges::leading, 44));
    }
    return VStack({HorizontalAlignment::center, 0}, std::move(stack));
}

} // namespace corvelane
