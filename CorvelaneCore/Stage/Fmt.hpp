#pragma once

#include <cstdint>
#include <string>

// The time texts the user sees: running clocks, lengths of shows and auto-off times.
namespace corvelane::Fmt {

// "m:ss", from one hour on "h:mm:ss"; rounded down, never below zero.
std::string clock(double seconds);
// "under a minute", "N min", "N h" or "N h M min", in minutes rounded half away from zero.
std::string duration(double seconds);
// The same wording as duration() for a whole number of minutes, without rounding.
std::string minutes(std::int64_t minutes);

} // namespace corvelane::Fmt
