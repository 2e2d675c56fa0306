/*
 * Gives each CueOutcome case its name, labels and problem flag from one table, found by the
 * variant's index. label() adds the reason for skipped and failed. fromCase reverses caseName() by
 * building one outcome of each case and matching on the name.
 */
#include "CorvelaneCore/Effects/CueOutcome.hpp"

#include <array>

namespace corvelane {

namespace {

// isProblem is true only for skipped, failed and deferred.
struct CaseText {
    std::string_view name;
    std::string_view label; // for skipped and failed, the prefix of the reason
    std::string_view shortLabel;
    bool isProblem;
};

// In declaration order, so a variant index finds its row.
constexpr std::array<CaseText, 11> caseTexts{{
    {"applied", "Done", "Done", false},
    {"alreadySo", "Already so", "Already so", false},
    {"joined", "Already on", "Already on", false},
    {"skipped", "Skipped · ", "Skipped", true},
    {"failed", "Failed · ", "Failed", true},
    {"restored", "Restored", "Restored", false},
    {"alreadyBack", "Already back", "Already back", false},
    {"leftAlone", "Left alone — you changed it", "Yours now", false},
    {"gone", "Gone — nothing to undo", "Gone", false},
    {"deferred", "Waiting for the display", "Waiting", true},
    {"stillHeld", "Kept — a switch holds it", "Kept", false},
}};

// This catches a table whose length differs from the variant's, but not rows in the wrong order.
static_assert(std::variant_size_v<CueOutcome::Value> == caseTexts.size());

} // namespace

std::string_view CueOutcome::caseName() const {
    return caseTexts[value_.index()].name;
}

std::string CueOutcome::label() const {
    // For example, a skipped outcome with reason "busy" gives "Skipped · busy".
    std::string text(caseTexts[value_.index()].label);
    if (const auto* skipped = std::get_if<Skipped>(&value_)) {
        text += skipped->reason;
    } else if (const auto* failed = std::get_if<Failed>(&value_)) {
        text += failed->reason;
    }
    return text;
}

std::string CueOutcome::shortLabel() const {
    return std::string(caseTexts[value_.index()].shortLabel);
}

bool CueOutcome::isProblem() const {
    return caseTexts[value_.index()].isProblem;
}

// The search runs over all eleven cases. `reason` is used only by skipped and failed, and an
// unknown name gives nothing.
std::optional<CueOutcome> CueOutcome::fromCase(std::string_view name, std::string reason) {
    const std::array<CueOutcome, 11> cases{applied(),      alreadySo(), joined(),      skipped(reason),
                                           failed(reason), restored(),  alreadyBack(), leftAlone(),
                                           gone(),         deferred(),  stillHeld()};
    for (const auto& outcome : cases) {
        if (outcome.caseName() == name) {
            return outcome;
        }
    }
    return std::nullopt;
}

} // namespace corvelane
