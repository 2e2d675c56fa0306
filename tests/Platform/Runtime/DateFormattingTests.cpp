/*
 * Checks relativeDateTime and relativeTime against a fixed `now`, so the expected texts never
 * depend on the clock. Each case adds an offset in seconds to `now` and compares the formatted
 * result with the text given.
 */
#include "Platform/Runtime/DateFormatting.hpp"

#include <gtest/gtest.h>

using namespace platform::runtime::DateFormatting;
using base::addSeconds;
using base::fromUnixSeconds;

namespace {

// Wednesday 28 October 2026, 15:42 UTC.
const base::TimePoint now = fromUnixSeconds(1'793'202'120);
// US English in UTC; its times put a narrow no-break space, U+202F, before AM or PM.
const Locale us{"en_US", "UTC"};

} // namespace

TEST(DateFormatting, RelativeDateTimeNamesTheDayAroundTheCallersNow) {
    const std::vector<std::pair<double, std::string>> cases{
        {0, "Today, 3:42\u202FPM"},
        {-3 * 3600, "Today, 12:42\u202FPM"},
        {-16 * 3600, "Yesterday, 11:42\u202FPM"},
        {9 * 3600, "Tomorrow, 12:42\u202FAM"},
        {-2 * 86400, "Oct 26, 2026, 3:42\u202FPM"},
    };
    // From 15:42, -16 h gives 23:42 the day before, hence "Yesterday", and +9 h gives 00:42 the
    // next day, hence "Tomorrow".
    for (const auto& [offset, text] : cases) {
        EXPECT_EQ(relativeDateTime(addSeconds(now, offset), now, us), text) << offset;
    }
    // The day is the locale's time zone's: 23:30 UTC is already tomorrow in Berlin.
    EXPECT_EQ(relativeDateTime(addSeconds(now, 7.8 * 3600), now, {"en_GB", "Europe/Berlin"}),
              "Tomorrow, 00:30");
    // Three days back is past "Yesterday", so the full date comes out in the British day-month
    // order.
    EXPECT_EQ(relativeDateTime(addSeconds(now, -3 * 86400), now, {"en_GB", "UTC"}), "25 Oct 2026, 15:42");
}

TEST(DateFormatting, RelativeTimeUsesTheLargestWholeUnitAndNamesWherePossible) {
    const std::vector<std::pair<double, std::string>> cases{
        {0, "now"},
        {-30, "30 seconds ago"},
        {-5 * 60 - 59, "5 minutes ago"},
        {-2 * 3600, "2 hours ago"},
        {-30 * 3600, "yesterday"},
        {-3 * 86400, "3 days ago"},
        {-8 * 86400, "last week"},
        {-20 * 86400, "2 weeks ago"},
        {-400 * 86400, "last year"},
        {2 * 3600, "in 2 hours"},
    };
    // -359 s is 5 minutes 59 seconds and rounds down to "5 minutes ago"; -30 h lands on the day
    // before, which is named "yesterday" rather than counted in hours.
    for (const auto& [offset, text] : cases) {
        EXPECT_EQ(relativeTime(addSeconds(now, offset), now, us), text) << offset;
    }
}
