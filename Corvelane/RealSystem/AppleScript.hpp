#pragma once

#include "Corvelane/RealSystem/MacContext.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace corvelane::AppleScript {

// The answer of the Automation check for System Events.
enum class Permission { allowed, denied, notAsked, undetermined };

// Compiles and runs `source` in the app. No test-run check of its own: its callers make it.
// Throws StageError::failed with the script's error.
void run(MacContext& mac, const std::string& source);
// The script's integer result; absent in a test run and on any error.
std::optional<double> number(MacContext& mac, const std::string& source);
// Whether the app may send Apple events to System Events, without asking the user.
Permission systemEventsPermission(MacContext& mac);

// The only values ever put into a script's text, so that no text from outside can change what
// a script does: "true" or "false", and a whole number's digits whatever the locale.
std::string booleanLiteral(bool value);
std::string integerLiteral(std::int64_t value);

} // namespace corvelane::AppleScript
