/*
 * Builds the text StageError's what() returns: a failure's own sentence, or fixed text for each
 * other case.
 */
#include "CorvelaneCore/Effects/StageError.hpp"

namespace corvelane {

namespace {

std::string describe(const StageError::Value& value) {
    if (const auto* failed = std::get_if<StageError::Failed>(&value)) {
        return failed->sentence;
    }
    if (std::holds_alternative<StageError::RefusedInTestRun>(value)) {
        return "refused: test run";
    }
    return "it's gone";
}

} // namespace

StageError StageError::journalUnwritten() {
    return failed("Corvelane couldn't write its journal, so this wasn't changed.");
}

// Reads value_, not the moved-from parameter; value_ is declared before description_, so it is
// already set here.
StageError::StageError(Value value) : value_(std::move(value)), description_(describe(value_)) {}

} // namespace corvelane
