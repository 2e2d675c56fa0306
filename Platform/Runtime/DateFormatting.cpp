/*
 * Formats times for a locale and time zone with ICU, using the process defaults when either is
 * empty. relativeDateTime counts the calendar days between when and now to decide whether the date
 * gets a word such as "today". It then shifts that date so the formatter, which judges by the
 * system clock, still names it correctly. relativeTime picks a unit from a table by the size of
 * the gap and formats the truncated count. Failures yield an empty string.
 */
#include "Platform/Runtime/DateFormatting.hpp"

#include <cmath>
#include <memory>
#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/reldatefmt.h>
#include <unicode/timezone.h>

namespace platform::runtime::DateFormatting {

namespace {

icu::Locale localeOf(const Locale& locale) {
    return locale.name.empty() ? icu::Locale::getDefault() : icu::Locale(locale.name.c_str());
}

// Returns a newly created zone; createInstance and adoptTimeZone each take ownership of the one
// passed to them.
icu::TimeZone* zoneOf(const Locale& locale) {
    return locale.timeZone.empty()
               ? icu::TimeZone::createDefault()
               : icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(locale.timeZone));
}

// UDate counts milliseconds since the Unix epoch.
UDate udate(base::TimePoint t) {
    return base::unixSeconds(t) * 1000.0;
}

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// The calendar day of `date` in the zone, as a Julian day number.
std::int32_t dayNumber(icu::Calendar& calendar, UDate date) {
    UErrorCode status = U_ZERO_ERROR;
    calendar.setTime(date, status);
    return calendar.get(UCAL_JULIAN_DAY, status);
}

} // namespace

std::string relativeDateTime(base::TimePoint when, base::TimePoint now, const Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale where = localeOf(locale);
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(zoneOf(locale), where, status));
    if (U_FAILURE(status)) {
        return {};
    }
    const UDate date = udate(when);
    // Days are calendar days in the zone: when at 23:00 on the 5th and now at 01:00 on the 6th
    // give -1, though only 2 hours apart.
    const std::int32_t days = dayNumber(*calendar, date) - dayNumber(*calendar, udate(now));
    // The formatters judge "today" by the system clock: a day that has a word relative to `now`
    // is moved by whole days (its wall time kept) to the same place relative to the system's day.
    const bool named = days >= -1 && days <= 1;
    const auto style = named ? icu::DateFormat::kMediumRelative : icu::DateFormat::kMedium;
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(style, icu::DateFormat::kShort, where));
    if (!format) {
        return {};
    }
    format->adoptTimeZone(zoneOf(locale));
    format->setContext(UDISPCTX_CAPITALIZATION_FOR_BEGINNING_OF_SENTENCE, status);
    UDate shown = date;
    if (named) {
        // If now falls on the 10th, the system's day is the 12th and when is on the 9th, days is
        // -1 and shift is +2. when is then shown on the 11th, which the formatter calls yesterday.
        const std::int32_t shift =
            dayNumber(*calendar, icu::Calendar::getNow()) - dayNumber(*calendar, udate(now));
        calendar->setTime(date, status);
        calendar->add(UCAL_DATE, shift, status);
        shown = calendar->getTime(status);
    }
    // status gathers every earlier ICU step, so any failure in the calendar work or setContext
    // returns empty.
    if (U_FAILURE(status)) {
        return {};
    }
    icu::UnicodeString text;
    format->format(shown, text);
    return utf8(text);
}

std::string relativeTime(base::TimePoint when, base::TimePoint now, const Locale& locale) {
    const double seconds = base::secondsBetween(now, when);
    const double magnitude = std::abs(seconds);
    struct Step {
        double limit; // the unit serves below this many seconds
        double length;
        URelativeDateTimeUnit unit;
    };
    constexpr double minute = 60, hour = 3600, day = 86400;
    constexpr Step steps[] = {
        {minute, 1, UDAT_REL_UNIT_SECOND},         {hour, minute, UDAT_REL_UNIT_MINUTE},
        {day, hour, UDAT_REL_UNIT_HOUR},           {7 * day, day, UDAT_REL_UNIT_DAY},
        {30 * day, 7 * day, UDAT_REL_UNIT_WEEK},   {365 * day, 30 * day, UDAT_REL_UNIT_MONTH},
        {INFINITY, 365 * day, UDAT_REL_UNIT_YEAR},
    };
    const Step* step = &steps[0];
    // The last limit is infinite, so the search stops inside the table. 5400 seconds passes 60 and
    // 3600 but not 86400, so the unit is hours.
    while (magnitude >= step->limit) {
        ++step;
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::RelativeDateTimeFormatter format(localeOf(locale), nullptr, UDAT_STYLE_LONG,
                                          UDISPCTX_CAPITALIZATION_NONE, status);
    icu::UnicodeString text;
    // trunc rounds toward zero: -1.5 hours becomes -1, and the sign of seconds keeps past apart
    // from future.
    format.format(std::trunc(seconds / step->length), step->unit, text, status);
    return U_FAILURE(status) ? std::string() : utf8(text);
}

} // namespace platform::runtime::DateFormatting
