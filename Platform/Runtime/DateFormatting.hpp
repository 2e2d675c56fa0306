#pragma once

#include "Foundation/Time.hpp"

#include <string>

// Dates and times as the user's locale writes them (the Mac's date formatters). `now` is the
// caller's clock, so texts relative to it repeat under a hand-driven clock.
namespace platform::runtime::DateFormatting {

// Where and how a text is written: a locale ("en_GB") and a time zone ("Europe/London"); empty
// takes the process's (from the environment).
struct Locale {
    std::string name;
    std::string timeZone;
};

// The medium date and the short time, the date written as a word where the locale has one for
// it relative to `now` ("Today, 15:42", "Yesterday, 09:10", else "26 Oct 2026, 15:42").
std::string relativeDateTime(base::TimePoint when, base::TimePoint now, const Locale& locale = {});

// How long before or after `now` `when` is, in full words, named where the locale names it:
// "now", "5 minutes ago", "yesterday", "last week", "in 2 hours". The unit is the largest one of
// second, minute, hour, day, week, month and year that fits, counted in whole units.
std::string relativeTime(base::TimePoint when, base::TimePoint now, const Locale& locale = {});

} // namespace platform::runtime::DateFormatting
