/*
 * Writes and reads the fixed twenty-character UTC form through std::chrono calendar types. iso8601
 * floors to whole seconds and splits whole days from the time of day. parseIso8601 checks the
 * shape, then the digits, then the calendar and clock ranges, before rebuilding a time point.
 */
#include "Foundation/Iso8601.hpp"

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace base {

namespace {

using namespace std::chrono;

// Reads `count` decimal digits starting at `at`, leaving `out` unchanged on any non-digit; the
// caller must already have checked that the text is long enough.
bool readDigits(std::string_view text, std::size_t at, std::size_t count, int& out) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        value = value * 10 + (text[i] - '0');
    }
    out = value;
    return true;
}

} // namespace

std::string iso8601(TimePoint t) {
    const auto secs = floor<seconds>(t);
    // Flooring, not truncating, keeps times before 1970 on the right day: one second before the
    // epoch gives 1969-12-31T23:59:59Z.
    const auto day = floor<days>(secs);
    const year_month_day ymd{day};
    const hh_mm_ss<seconds> time{secs - day};
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return buffer;
}

std::optional<TimePoint> parseIso8601(std::string_view text) {
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != 'Z') {
        return std::nullopt;
    }
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!readDigits(text, 0, 4, y) || !readDigits(text, 5, 2, mo) || !readDigits(text, 8, 2, d) ||
        !readDigits(text, 11, 2, h) || !readDigits(text, 14, 2, mi) || !readDigits(text, 17, 2, s)) {
        return std::nullopt;
    }
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    if (!ymd.ok() || h > 23 || mi > 59 || s > 59) {
        return std::nullopt;
    }
    // Example: 1970-01-02T00:00:01Z gives 1 day times 86400 plus 1, so 86401 seconds.
    const std::int64_t total =
        static_cast<std::int64_t>(sys_days{ymd}.time_since_epoch().count()) * 86400 + h * 3600 + mi * 60 + s;
    // Years 0000-9999 reach beyond what a nanosecond clock holds; refuse rather than wrap.
    constexpr std::int64_t limit = INT64_MAX / 1'000'000'000;
    if (total > limit || total < -limit) {
        return std::nullopt;
    }
    return TimePoint{duration_cast<TimePoint::duration>(seconds{total})};
}

} // namespace base
