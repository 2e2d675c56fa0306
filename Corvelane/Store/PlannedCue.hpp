#pragma once

#include "CorvelaneCore/Effects/EffectKind.hpp"

#include <string>

namespace corvelane {

// One row of the dropdown's planned cue list: what the plan will change, and whether it is on.
struct PlannedCue {
    EffectKind kind = EffectKind::desktopIcons;
    std::string title;
    bool on = false;

    friend bool operator==(const PlannedCue&, const PlannedCue&) = default;
};

} // namespace corvelane
