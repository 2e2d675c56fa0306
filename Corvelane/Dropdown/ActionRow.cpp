/*
 * Builds the row of main stage buttons from the store's phase. While a standby deadline is set, it
 * shows Cancel. While live, it shows Bring It Down and +15 min with a status note. Otherwise it
 * shows Raise the Curtain with its hotkey and a note on automatic start. Each button's action is
 * wrapped by onStore with the shared StageStore, and the views hold no state of their own: they
 * are rebuilt from the store whenever ActionRow converts to a View.
 */
#include "Corvelane/Dropdown/ActionRow.hpp"

#include "Corvelane/DesignKit/PrimaryButtonStyle.hpp"
#include "Corvelane/DesignKit/QuietButtonStyle.hpp"
#include "Corvelane/DesignKit/Theme.hpp"
#include "Corvelane/Dropdown/Joined.hpp"
#include "Corvelane/Dropdown/StoreAction.hpp"
#include "CorvelaneCore/Stage/Fmt.hpp"
#include "Platform/UI/Button.hpp"

namespace corvelane {

using namespace platform::ui;

namespace {

// The amount the +15 min button hands to Show::extend. The button's label and help text both spell
// out 15 minutes, so they must change along with this value.
constexpr std::int64_t extension = 15;

// With an infinite maximum width the label stretches across the offered width, so the button's
// style fills the row instead of hugging its text.
View fullWidth(View label) {
    return label.frame(FrameLimits{.maxWidth = infinity});
}

View note(std::string text) {
    return Text(std::move(text)).font(Theme::Typo::small).foregroundStyle(Theme::ink3);
}

// Cancel stops the show outright and is bound to the platform's cancel shortcut.
View standbyRow(const std::shared_ptr<StageStore>& store) {
    return Button(onStore(store, [](StageStore& s) { s.stopShow(); }), fullWidth(Text("Cancel")))
        .buttonStyle(QuietButtonStyle(false, Theme::ink))
        .keyboardShortcut(KeyboardShortcut::cancelAction);
}

View darkRow(const std::shared_ptr<StageStore>& store) {
    const StageSettings& settings = store->settings();
    std::vector<View> label{Symbol("theatermasks.fill"), Text("Raise the Curtain"), Spacer()};
    // The hotkey text goes after the Spacer, so it sits at the trailing edge. With no stage hotkey
    // set, the label is just the symbol and the title.
    if (settings.stageHotkey) {
        label.push_back(Text(settings.stageHotkey->display())
                            .font(Font::system(11, FontWeight::medium, FontDesign::monospaced))
                            .opacity(0.65));
    }
    // The note's fixedSize(false, true) fixes only its vertical size, so the longer note wraps
    // onto as many lines as it needs instead of being cut.
    return VStack(
        {HorizontalAlignment::leading, 6},
        {
            Button(onStore(store,
                           // No countdown choice: the settings decide whether the show counts down first.
                           [](StageStore& s) { s.startShow("Started from the menu", std::nullopt); }),
                   fullWidth(HStack({VerticalAlignment::center}, std::move(label))))
                .buttonStyle(PrimaryButtonStyle(false, Theme::lightFill, Theme::onLight))
                .keyboardShortcut(KeyboardShortcut::defaultAction),
            note(settings.autoStart
                     ? "Starts by itself when an app shares or records your screen. Or ⌥-click the icon."
                     : "Automatic start is off. ⌥-click the icon or use the hotkey.")
                .fixedSize(false, true),
        });
}

// What the live show will do next and what it keeps in view.
std::string liveNote(const StageStore& store) {
    // The parts are checked independently. For example, a manual show with a time left and four
    // kept apps A, B, C, D reads "Ends in <clock> · Kept: A, B, C". The fourth name is dropped
    // with no count.
    const Show& show = store.show();
    std::vector<std::string> parts;
    const auto remaining = show.remaining(store.now());
    if (remaining) {
        parts.push_back("Ends in " + Fmt::clock(*remaining));
    }
    // A show with a source that is not manual names the end of sharing; if it also has a time
    // left, both phrases appear.
    if (!show.manual() && show.source()) {
        parts.push_back("Ends when sharing stops");
    }
    // Only a manual show with no time left gets this phrase; a manual show with a limit shows just
    // its clock.
    if (show.manual() && !remaining) {
        parts.push_back("On until you bring it down");
    }
    const std::vector<std::string> kept = store.keptAppNames();
    if (!kept.empty()) {
        parts.push_back("Kept: " + joined(kept, ", ", 3));
    }
    // If none of the conditions hold, the note is an empty string.
    return joined(parts, " · ");
}

View liveRow(const std::shared_ptr<StageStore>& store) {
    return VStack(
        {HorizontalAlignment::leading, 6},
        {
            HStack({VerticalAlignment::center, Theme::Space::s},
                   {
                       Button(onStore(store, [](StageStore& s) { s.stopShow(); }),
                              fullWidth(HStack({VerticalAlignment::center},
                                               {Symbol("arrow.down.to.line"), Text("Bring It Down")})))
                           .buttonStyle(PrimaryButtonStyle(false, Theme::velvetMid, Color::white)),
                       Button("+15 min", onStore(store,
                                                 [](StageStore& s) {
                                                     // Republished at once, so the new end shows now.
                                                     s.show().extend(extension);
                                                     s.sync();
                                                 }))
                           .buttonStyle(QuietButtonStyle(false, Theme::ink))
                           .help("Add 15 minutes to the time limit"),
                   }),
            note(liveNote(*store)).lineLimit(2),
        });
}

} // namespace

// Standby is tested before live or dark, so while standbyUntil has a value only the Cancel row is
// shown.
ActionRow::operator View() const {
    const ShowPhase& phase = store->phase();
    if (phase.standbyUntil()) {
        return standbyRow(store);
    }
    return phase.isLive() ? liveRow(store) : darkRow(store);
}

} // namespace corvelane
