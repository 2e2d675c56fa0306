#pragma once

#include <chrono>
#include <functional>

// Wall-clock time as the core sees it. The core never reads the system clock itself:
// it is handed a Clock, so tests and demo stores can drive time by hand.

namespace base {

using TimePoint = std::chrono::system_clock::time_point;
using Clock = std::function<TimePoint()>;

// The time point `seconds` after `t` (before it when negative). Results beyond what a
// TimePoint can hold are clamped to its range; NaN adds nothing.
TimePoint addSeconds(TimePoint t, double seconds);
inline TimePoint subtractSeconds(TimePoint t, double seconds) {
    return addSeconds(t, -seconds);
}

// Seconds from `from` to `to`: positive when `to` is later.
double secondsBetween(TimePoint from, TimePoint to);

// Seconds since 1970-01-01 00:00:00 UTC, and back (clamped like addSeconds).
double unixSeconds(TimePoint t);
TimePoint fromUnixSeconds(double seconds);

} // namespace base
