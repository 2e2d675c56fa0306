/*
 * Works out a run sheet's derived figures, its length and its outcome counts, from the fields the
 * show filled in.
 */
#include "CorvelaneCore/Stage/RunSheet.hpp"

namespace corvelane {

RunSheet::RunSheet(TimePoint startedAt, std::string how, std::optional<CaptureSource> source)
    : startedAt(startedAt), how(std::move(how)), source(std::move(source)) {}

std::optional<double> RunSheet::duration() const {
    if (!endedAt) {
        return std::nullopt;
    }
    return secondsBetween(startedAt, *endedAt);
}

int RunSheet::problems() const {
    int n = 0;
    // Counts problem outcomes across both the changes that were made and the changes that were put
    // back.
    for (const auto* list : {&cues, &strike}) {
        for (const CueRecord& record : *list) {
            n += record.outcome.isProblem() ? 1 : 0;
        }
    }
    return n;
}

int RunSheet::leftAlone() const {
    int n = 0;
    for (const CueRecord& record : strike) {
        // Only the strike is counted, because leaving a change alone happens while changes are
        // being put back.
        n += record.outcome == CueOutcome::leftAlone() ? 1 : 0;
    }
    return n;
}

} // namespace corvelane
