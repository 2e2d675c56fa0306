/*
 * Maps a cue outcome's variant to one of three tag styles. LeftAlone and StillHeld get the raised
 * hand. Skipped, Failed, Gone and Deferred get the warning, with the long label as help. Every
 * other alternative falls through to the green tick.
 */
#include "Corvelane/Dropdown/OutcomeBadge.hpp"

#include "Corvelane/DesignKit/Tag.hpp"
#include "Corvelane/DesignKit/Theme.hpp"

#include <variant>

namespace corvelane {

using namespace platform::ui;

OutcomeBadge::operator View() const {
    const auto& value = outcome.value();
    if (std::holds_alternative<CueOutcome::LeftAlone>(value) ||
        std::holds_alternative<CueOutcome::StillHeld>(value)) {
        return Tag(outcome.shortLabel(), "hand.raised", Theme::light, Theme::lightSoft);
    }
    if (std::holds_alternative<CueOutcome::Skipped>(value) ||
        std::holds_alternative<CueOutcome::Failed>(value) ||
        std::holds_alternative<CueOutcome::Gone>(value) ||
        std::holds_alternative<CueOutcome::Deferred>(value)) {
        return Tag(outcome.shortLabel(), "exclamationmark.triangle", Theme::velvet, Theme::velvetSoft)
            .help(outcome.label());
    }
    // Any alternative not tested above, such as Applied, lands here.
    return Tag(outcome.shortLabel(), "checkmark", Theme::sage, Theme::sage.opacity(0.12));
}

} // namespace corvelane
