#pragma once

#include "CorvelaneCore/Effects/CueOutcome.hpp"
#include "Platform/UI/View.hpp"

namespace corvelane {

// The tag of a cue outcome: its short label, green with a tick when the change went as meant,
// amber with a raised hand when the user holds it, red with a warning (the long label as help)
// when it could not be done.
struct OutcomeBadge {
    CueOutcome outcome;

    operator platform::ui::View() const;
};

} // namespace corvelane
