/*
 * Reads and writes the "bundle#pid#name" text of an AppTarget, and hashes one. split cuts the text
 * at every "#", and parseInt32 reads the pid strictly. parse then takes the name from the raw
 * text, so any "#" inside it survives. encoded writes the same form back.
 */
#include "CorvelaneCore/Effects/AppTarget.hpp"

#include <limits>
#include <vector>

namespace corvelane {

namespace {

// Every separator cuts and empty parts are kept: "a##b" gives "a", "", "b". Text with no separator
// comes back as one part.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const auto at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// An optional sign, then one or more ASCII digits, within the range of a 32-bit signed integer.
std::optional<std::int32_t> parseInt32(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    // The limit is 2147483648 for a negative number and 2147483647 otherwise, held in 64 bits. So
    // "-2147483648" parses but "2147483648" fails.
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
                                        : std::numeric_limits<std::int32_t>::max();
    std::int64_t magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        magnitude = magnitude * 10 + (c - '0');
        // The check runs after each digit, so a long run of digits stops before the 64-bit value
        // could overflow.
        if (magnitude > limit) {
            return std::nullopt;
        }
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

} // namespace

std::optional<AppTarget> AppTarget::parse(std::string_view text) {
    const auto parts = split(text, '#');
    // Text with no "#" names no target.
    if (parts.size() < 2) {
        return std::nullopt;
    }
    // A signed pid such as "+7" or "-3" is read; spaces or an empty pid fail.
    const auto pid = parseInt32(parts[1]);
    if (!pid) {
        return std::nullopt;
    }
    // For example, "com.x#42" gets the name "com.x".
    if (parts.size() == 2) {
        return AppTarget(std::string(parts[0]), *pid, std::string(parts[0]));
    }
    // Everything after the second "#" is the name, "#" and all.
    const auto nameStart = parts[0].size() + 1 + parts[1].size() + 1;
    return AppTarget(std::string(parts[0]), *pid, std::string(text.substr(nameStart)));
}

std::string AppTarget::encoded() const {
    return bundleID + "#" + std::to_string(pid) + "#" + name;
}

} // namespace corvelane

std::size_t std::hash<corvelane::AppTarget>::operator()(const corvelane::AppTarget& target) const noexcept {
    const std::hash<std::string> text;
    // Equal targets give equal hashes, because the hash uses the same three fields that ==
    // compares.
    return text(target.bundleID) ^ (text(target.name) * 31) ^
           (static_cast<std::size_t>(target.pid) * 1000003);
}
