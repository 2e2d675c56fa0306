#include "Foundation/Time.hpp"

#include <cmath>
#include <limits>

namespace base {

namespace {

using Ticks = TimePoint::duration;
using Rep = Ticks::rep;

constexpr double ticksPerSecond = static_cast<double>(Ticks::period::den) / Ticks::period::num;
// 2^63: exactly representable, so comparisons against it are exact.
constexpr double repLimit = 9223372036854775808.0;

} // namespace

TimePoint addSeconds(TimePoint t, double seconds) {
    if (std::isnan(seconds)) {
        return t;
    }
    const Rep base = t.time_since_epoch().count();
    const double delta = seconds * ticksPerSecond;
    const double sum = static_cast<double>(base) + delta;
    if (sum >= repLimit) {
        return TimePoint::max();
    }
    if (sum <= -repLimit) {
        return TimePoint::min();
    }
    if (delta >= repLimit || delta <= -repLimit) {
        // Only reachable for absurd values; a double's precision is all that is left.
        return TimePoint(Ticks(static_cast<Rep>(sum)));
    }
    Rep result = 0;
    if (__builtin_add_overflow(base, static_cast<Rep>(std::llround(delta)), &result)) {
        return delta > 0 ? TimePoint::max() : TimePoint::min();
    }
    return TimePoint(Ticks(result));
}

double secondsBetween(TimePoint from, TimePoint to) {
    // In doubles, so times far apart cannot overflow the tick count.
    const double a = static_cast<double>(from.time_since_epoch().count());
    const double b = static_cast<double>(to.time_since_epoch().count());
    return (b - a) * Ticks::period::num / Ticks::period::den;
}

double unixSeconds(TimePoint t) {
    return secondsBetween(TimePoint{}, t);
}

TimePoint fromUnixSeconds(double seconds) {
    return addSeconds(TimePoint{}, seconds);
}

} // namespace base
