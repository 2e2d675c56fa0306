/*
 * Formats seconds and minutes as the clock and length texts the header declares. Doubles are
 * turned into whole int64 values first, so negative, not-a-number and huge inputs still give text.
 */
#include "CorvelaneCore/Stage/Fmt.hpp"

#include <charconv>
#include <cmath>
#include <limits>

namespace corvelane::Fmt {

namespace {

constexpr double int64Limit = 9223372036854775808.0; // 2^63

std::string decimal(std::int64_t value) {
    char buffer[24];
    // 24 bytes hold any int64, whose longest form, with its sign, is 20 characters.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string twoDigits(std::int64_t value) {
    std::string text = decimal(value);
    // Pads a single digit with a zero: 5 becomes "05".
    return text.size() < 2 ? "0" + text : text;
}

// Whole seconds, rounded down and clamped to [0, int64 max]; not-a-number counts as zero.
std::int64_t wholeSeconds(double seconds) {
    const double floored = std::floor(seconds);
    // The negated test also catches not-a-number. -0.5 floors to -1 and so gives 0.
    if (!(floored > 0)) {
        return 0;
    }
    if (floored >= int64Limit) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(floored);
}

std::string hoursAndMinutes(std::int64_t minutes) {
    const std::int64_t hours = minutes / 60;
    const std::int64_t rest = minutes % 60;
    if (rest == 0) {
        return decimal(hours) + " h";
    }
    return decimal(hours) + " h " + decimal(rest) + " min";
}

} // namespace

std::string clock(double seconds) {
    const std::int64_t s = wholeSeconds(seconds);
    const std::int64_t hours = s / 3600;
    const std::int64_t mins = (s % 3600) / 60;
    const std::int64_t secs = s % 60;
    // Example: 125 s gives "2:05". 3725 s gives hours 1, mins 2 and secs 5, so "1:02:05".
    if (s < 3600) {
        return decimal(mins) + ":" + twoDigits(secs);
    }
    return decimal(hours) + ":" + twoDigits(mins) + ":" + twoDigits(secs);
}

std::string duration(double seconds) {
    // Not-a-number fails every comparison; it reads as no length at all.
    if (!(seconds >= 60)) {
        return "under a minute";
    }
    // Rounds half away from zero. 89 s is 1.48 min and gives "1 min"; 90 s is 1.5 and gives "2
    // min"; 3570 s rounds to 60 and gives "1 h".
    const double rounded = std::round(seconds / 60);
    const std::int64_t mins =
        rounded >= int64Limit ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(rounded);
    if (mins <= 59) {
        return decimal(mins) + " min";
    }
    return hoursAndMinutes(mins);
}

std::string minutes(std::int64_t minutes) {
    if (minutes > 59) {
        return hoursAndMinutes(minutes);
    }
    // Negative input is not clamped: -5 gives "-5 min".
    return decimal(minutes) + " min";
}

} // namespace corvelane::Fmt
