/*
 * Gives journal values their tolerant comparison and their display text; numbers are printed
 * through std::to_chars, so the text never follows the process locale.
 */
#include "CorvelaneCore/Effects/JournalValue.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace corvelane {

namespace {

// Locale-independent: the point is always ".", whatever the process locale says.
std::string numberText(double number) {
    // Room for the fixed form of the largest finite double with two decimals, which runs past 300
    // characters.
    char buffer[400];
    std::to_chars_result result{};
    // 2^63 is exact as a double; whole numbers inside it print as integers.
    if (std::isfinite(number) && std::trunc(number) == number && std::fabs(number) < 9223372036854775808.0) {
        result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int64_t>(number));
    } else if (std::isfinite(number) && std::trunc(number) == number) {
        // A whole number at or beyond 2^63 would overflow the int64 cast, so it is printed in
        // fixed form with no decimals instead.
        result = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed, 0);
    } else {
        // Fractions land here, e.g. 0.5 gives "0.50"; infinities and NaN do too.
        result = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed, 2);
    }
    return std::string(buffer, result.ptr);
}

} // namespace

std::optional<bool> JournalValue::boolValue() const {
    if (const auto* payload = std::get_if<Bool>(&value_)) {
        return payload->value;
    }
    return std::nullopt;
}

bool JournalValue::matches(const std::optional<JournalValue>& other) const {
    // Values of different cases never match, so a Bool never matches a Number.
    if (!other || other->value_.index() != value_.index()) {
        return false;
    }
    // For example, 0.50 and 0.51 differ by 0.01 and match, while 0.50 and 0.52 do not.
    if (const auto* number = std::get_if<Number>(&value_)) {
        // NaN fails this comparison, so it matches nothing.
        return std::fabs(number->value - std::get<Number>(other->value_).value) < 0.011;
    }
    // Bool and Text values match only when exactly equal.
    return *this == *other;
}

std::string JournalValue::description() const {
    if (const auto* payload = std::get_if<Bool>(&value_)) {
        return payload->value ? "on" : "off";
    }
    if (const auto* payload = std::get_if<Number>(&value_)) {
        return numberText(payload->value);
    }
    return std::get<Text>(value_).value;
}

} // namespace corvelane
