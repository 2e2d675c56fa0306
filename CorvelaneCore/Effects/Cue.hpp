#pragma once

#include "CorvelaneCore/Effects/EffectKey.hpp"
#include "CorvelaneCore/Effects/JournalValue.hpp"

namespace corvelane {

// One change to claim: which effect on which target, and the value it must take.
struct Cue {
    EffectKey key;
    JournalValue value;

    friend bool operator==(const Cue&, const Cue&) = default;
};

} // namespace corvelane
