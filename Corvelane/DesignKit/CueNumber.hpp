#pragma once

#include "Platform/UI/View.hpp"

namespace corvelane {

// The cue number chip: Q1, Q12 …, on an amber plate when lit.
platform::ui::View CueNumber(int n, bool lit);

} // namespace corvelane
