#pragma once

#include "Corvelane/Store/StageStore.hpp"
#include "CorvelaneCore/Effects/CueOutcome.hpp"
#include "CorvelaneCore/Effects/EffectKind.hpp"
#include "Platform/UI/View.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvelane {

// The card of cues on the home page: the plan, each change with a lamp that turns it on or off,
// while no show is live; what the live show did, one row per kind with its latest outcome, while
// one is.
struct CueListView {
    struct Row {
        // Stable in the list: the kind's raw value, a live record's key, or "apps".
        std::string id;
        EffectKind kind = EffectKind::desktopIcons;
        std::string title;
        // Only the row of hidden apps has one: the names it stands for.
        std::optional<std::string> detail;
        // The plan flag; always on for the rows of a live show.
        bool on = true;
        std::optional<CueOutcome> outcome;
        // Why an effect the plan wants cannot be used now, in its short form.
        std::optional<std::string> note;

        friend bool operator==(const Row&, const Row&) = default;
    };

    std::shared_ptr<StageStore> store;

    std::vector<Row> rows() const;
    // One phrase for an availability note: "Needs setup", "Needs permission", "No microphone", or
    // the note itself cut to 21 characters and "…" when it has 23 or more.
    static std::string shortNote(const std::string& note);

    operator platform::ui::View() const;
};

} // namespace corvelane
