#pragma once

#include "Foundation/Time.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace base {

// "YYYY-MM-DDTHH:MM:SSZ" in UTC; any fraction of a second is dropped (rounded toward the past).
std::string iso8601(TimePoint t);

// Reads exactly the form iso8601() writes: twenty characters, a real calendar date and
// time, "Z" as the zone. Anything else gives no time.
std::optional<TimePoint> parseIso8601(std::string_view text);

} // namespace base
