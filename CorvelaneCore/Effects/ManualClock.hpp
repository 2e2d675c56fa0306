#pragma once

#include "CorvelaneCore/Effects/Vocabulary.hpp"

namespace corvelane {

// A clock moved by hand, for demo stores and tests. Shared by reference.
class ManualClock {
public:
    explicit ManualClock(TimePoint start) : now(start) {}

    TimePoint now;

    void advance(double seconds) { now = addSeconds(now, seconds); }
};

} // namespace corvelane
