/*
 * Tests time arithmetic in seconds and the strict ISO 8601 form: whole UTC seconds ending in Z.
 * Writing truncates toward the past, and parsing accepts only that exact form, within the clock's
 * range.
 */
#include "Foundation/Iso8601.hpp"
#include "Foundation/Time.hpp"

#include <cmath>
#include <gtest/gtest.h>

using namespace base;

TEST(Time, SecondsArithmeticRoundTripsAndClampsInsteadOfOverflowing) {
    const auto t = fromUnixSeconds(1'700'000'000);
    EXPECT_DOUBLE_EQ(secondsBetween(t, addSeconds(t, 2.5)), 2.5);
    EXPECT_DOUBLE_EQ(secondsBetween(t, subtractSeconds(t, 604800)), -604800);
    // A NaN offset leaves the time unchanged. Offsets beyond the range clamp to the ends of
    // TimePoint, including when starting at the end.
    EXPECT_EQ(addSeconds(t, NAN), t);
    EXPECT_EQ(addSeconds(t, 1e300), TimePoint::max());
    EXPECT_EQ(addSeconds(t, -1e300), TimePoint::min());
    EXPECT_EQ(addSeconds(TimePoint::max(), 10), TimePoint::max());
}

TEST(Iso8601, WritesUtcWholeSecondsRoundingTowardThePast) {
    EXPECT_EQ(iso8601(TimePoint{}), "1970-01-01T00:00:00Z");
    // Fractions are dropped toward the past: 0.9 seconds past a second writes that second, and
    // half a second before the epoch writes the second before it.
    EXPECT_EQ(iso8601(fromUnixSeconds(1'700'000'000.9)), "2023-11-14T22:13:20Z");
    EXPECT_EQ(iso8601(fromUnixSeconds(-0.5)), "1969-12-31T23:59:59Z");
    EXPECT_EQ(iso8601(fromUnixSeconds(951'782'400)), "2000-02-29T00:00:00Z");
}

TEST(Iso8601, ParsesWhatItWrites) {
    EXPECT_EQ(parseIso8601("2023-11-14T22:13:20Z"), fromUnixSeconds(1'700'000'000));
    EXPECT_EQ(parseIso8601("1969-12-31T23:59:59Z"), fromUnixSeconds(-1));
    const auto t = fromUnixSeconds(1'234'567'890);
    EXPECT_EQ(parseIso8601(iso8601(t)), t);
}

TEST(Iso8601, RefusesAnythingElse) {
    for (const char* text : {
             "", "2023-11-14T22:13:20", "2023-11-14T22:13:20z", "2023-11-14 22:13:20Z",
             "2023-11-14T22:13:20.5Z", "2023-11-14T22:13:20+00:00", " 2023-11-14T22:13:20Z",
             "2023-11-14T22:13:20Z ",
             "2023-02-29T00:00:00Z", // not a leap year
             "2023-13-01T00:00:00Z", "2023-00-10T00:00:00Z", "2023-11-00T00:00:00Z", "2023-11-14T24:00:00Z",
             "2023-11-14T23:60:00Z", "2023-11-14T23:59:60Z", "2023-1a-14T22:13:20Z", "+023-11-14T22:13:20Z",
             "9999-12-31T23:59:59Z", // beyond what the clock holds
         }) {
        EXPECT_FALSE(parseIso8601(text)) << text;
    }
}
