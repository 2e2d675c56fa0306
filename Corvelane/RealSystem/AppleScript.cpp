/*
 * Wraps the host script engine for the stage system. run compiles and executes a script and turns
 * each failure into a StageError. number reads a script's result as a number.
 * systemEventsPermission asks whether System Events may be automated. The literal helpers build
 * the only values spliced into script text. number and systemEventsPermission skip the host
 * entirely in a test run, while run has no such check.
 */
#include "Corvelane/RealSystem/AppleScript.hpp"

#include "Corvelane/Launch/Harness.hpp"
#include "CorvelaneCore/Effects/StageError.hpp"
#include "Platform/Host/ScriptEngine.hpp"
#include "Platform/Host/SystemServices.hpp"

#include <array>
#include <charconv>

namespace corvelane::AppleScript {

using platform::host::ScriptEngine;

void run(MacContext& mac, const std::string& source) {
    ScriptEngine engine(mac.host());
    const auto script = engine.compile(source);
    if (!script) {
        // A script that does not compile reports no details, so the failure is only named
        // "script".
        throw StageError::failed("script");
    }
    const auto outcome = engine.execute(*script);
    if (!outcome.error) {
        return;
    }
    // An error without a number counts as 0, so an error with neither number nor message throws
    // "AppleScript error 0".
    const std::int32_t number = outcome.error->number.value_or(0);
    // The permission refusal is checked before the script's own message, so the user gets the
    // settings hint instead.
    if (number == platform::host::errAEEventNotPermitted) {
        throw StageError::failed(
            "Not allowed to control System Events (Privacy & Security \xE2\x80\xBA Automation)");
    }
    if (outcome.error->message) {
        throw StageError::failed(*outcome.error->message);
    }
    throw StageError::failed("AppleScript error " + std::to_string(number));
}

std::optional<double> number(MacContext& mac, const std::string& source) {
    if (Harness::isTestRun()) {
        return std::nullopt;
    }
    ScriptEngine engine(mac.host());
    const auto script = engine.compile(source);
    if (!script) {
        return std::nullopt;
    }
    const auto outcome = engine.execute(*script);
    if (outcome.error || !outcome.result) {
        return std::nullopt;
    }
    // The result passes through std::int32_t before widening, so the returned value is always
    // whole.
    return static_cast<double>(static_cast<std::int32_t>(*outcome.result));
}

Permission systemEventsPermission(MacContext& mac) {
    if (Harness::isTestRun()) {
        return Permission::undetermined;
    }
    platform::host::Permissions permissions(mac.host());
    const auto answer = permissions.determinePermissionToAutomate(platform::host::systemEventsBundleID);
    if (!answer) {
        return Permission::undetermined;
    }
    switch (*answer) {
    // Zero means automation is allowed; any code not listed here reads as undetermined.
    case 0:
        return Permission::allowed;
    case platform::host::errAEEventNotPermitted:
        return Permission::denied;
    case platform::host::errAEEventWouldRequireUserConsent:
        return Permission::notAsked;
    default:
        return Permission::undetermined;
    }
}

std::string booleanLiteral(bool value) {
    return value ? "true" : "false";
}

std::string integerLiteral(std::int64_t value) {
    std::array<char, 24> digits{};
    // Twenty-four chars hold any std::int64_t, whose longest form is nineteen digits and a sign,
    // so to_chars cannot run out of room. It also ignores the locale, giving "1234" and never
    // "1,234".
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    return std::string(digits.data(), end);
}

} // namespace corvelane::AppleScript
