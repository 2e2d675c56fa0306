#pragma once

#include "Platform/Host/Host.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace platform::host {

// The error information of a script run: number and message may each be missing.
struct ScriptError {
    std::optional<std::int32_t> number;
    std::optional<std::string> message;
};

struct ScriptOutcome {
    std::optional<ScriptError> error;
    std::optional<std::int64_t> result; // the scripts understood here answer integers or nothing
};

// The AppleScript forms this Mac understands, and nothing else.
struct SetDockAutohide {
    bool on;
};
struct SetDarkMode {
    bool on;
};
struct SetAlertVolume {
    std::int64_t volume;
};
struct GetAlertVolume {};
using CompiledScript = std::variant<SetDockAutohide, SetDarkMode, SetAlertVolume, GetAlertVolume>;

// Script compile error: what any other source gets.
inline constexpr std::int32_t errOSASyntaxError = -2741;

// Runs AppleScript source in the app's process. Scripts to System Events need the Automation
// grant for it; a target the user has not been asked about yet is granted, as when the user
// allows the prompt.
class ScriptEngine {
public:
    explicit ScriptEngine(Host& host) : host_(host) {}

    // Absent when the source does not compile.
    std::optional<CompiledScript> compile(std::string_view source);
    ScriptOutcome execute(const CompiledScript& script);

private:
    Host& host_;
};

} // namespace platform::host
