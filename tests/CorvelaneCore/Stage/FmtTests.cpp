/*
 * Pins down Fmt's three text formats against tables of inputs and expected strings: clock for an
 * elapsed-time readout, duration for a rounded length in seconds, and minutes for a whole-minute
 * count. A last test covers NaN, infinities and huge values.
 */
#include "CorvelaneCore/Stage/Fmt.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace corvelane {
namespace {

struct SecondsCase {
    double seconds;
    const char* text;
};

// clock truncates rather than rounds (59.99 gives 0:59), turns negatives into 0:00, adds an hours
// field from 3600 on and never wraps the hours.
TEST(FmtTest, ClockRoundsDownAndSwitchesToHours) {
    const SecondsCase cases[] = {
        {0, "0:00"},       {59.99, "0:59"}, {61, "1:01"},   {3599.9, "59:59"},     {3600, "1:00:00"},
        {3661, "1:01:01"}, {-42, "0:00"},   {-0.5, "0:00"}, {360000, "100:00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Fmt::clock(c.seconds), c.text) << c.seconds;
    }
}

// Anything below 60 s reads as under a minute before any rounding. From there, 89.9 s is 1.498 min
// and gives 1, and 90 s is 1.5 min and gives 2. 3570 s rounds to 60 min and reads 1 h, and 7230 s
// is 120.5 min, which rounds to 121 and reads 2 h 1 min.
TEST(FmtTest, DurationRoundsHalfAwayFromZero) {
    const SecondsCase cases[] = {
        {0, "under a minute"},   {59.99, "under a minute"},
        {-10, "under a minute"}, {60, "1 min"},
        {89.9, "1 min"},         {90, "2 min"},
        {3569, "59 min"},        {3570, "1 h"},
        {3600, "1 h"},           {5400, "1 h 30 min"},
        {7230, "2 h 1 min"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Fmt::duration(c.seconds), c.text) << c.seconds;
    }
}

TEST(FmtTest, MinutesNeedNoRounding) {
    // Negative counts pass through unclamped, unlike duration.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0 min"}, {59, "59 min"}, {60, "1 h"}, {61, "1 h 1 min"}, {120, "2 h"}, {-5, "-5 min"},
    };
    for (const auto& [minutes, text] : cases) {
        EXPECT_EQ(Fmt::minutes(minutes), text) << minutes;
    }
    EXPECT_EQ(Fmt::minutes(std::numeric_limits<std::int64_t>::max()), "153722867280912930 h 7 min");
}

// Non-finite and out-of-range seconds give a defined text instead of an undefined conversion.
TEST(FmtTest, NonFiniteAndHugeSecondsAreClamped) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(Fmt::clock(nan), "0:00");
    EXPECT_EQ(Fmt::clock(-inf), "0:00");
    // This is the largest int64 taken as seconds: 2562047788015215 h with 1807 s left over, which
    // is 30:07.
    EXPECT_EQ(Fmt::clock(inf), "2562047788015215:30:07");
    EXPECT_EQ(Fmt::clock(1e300), "2562047788015215:30:07");
    EXPECT_EQ(Fmt::duration(nan), "under a minute");
    EXPECT_EQ(Fmt::duration(-inf), "under a minute");
    EXPECT_EQ(Fmt::duration(inf), "153722867280912930 h 7 min");
}

} // namespace
} // namespace corvelane
