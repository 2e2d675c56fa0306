/*
 * Reads the process environment once into a sorted map and answers launch-mode questions from it.
 * While a test override set through overrideEnvForTesting is present, env() answers with it
 * instead.
 */
#include "Corvelane/Launch/Harness.hpp"

#include <array>
#include <ctime>
#include <string_view>
#include <unistd.h>

extern char** environ;

namespace corvelane::Harness {

namespace {

Environment readProcessEnvironment() {
    Environment environment;
    // An entry with no '=' becomes a name with an empty value.
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        const auto equals = text.find('=');
        // The first definition of a name wins, as getenv would answer.
        environment.emplace(std::string(text.substr(0, equals)),
                            equals == std::string_view::npos ? "" : std::string(text.substr(equals + 1)));
    }
    return environment;
}

std::optional<Environment>& overridden() {
    static std::optional<Environment> environment;
    return environment;
}

std::optional<std::string> value(const char* name) {
    // Goes through env(), so the test override applies here too.
    const auto& environment = env();
    auto found = environment.find(name);
    if (found == environment.end()) {
        return std::nullopt;
    }
    return found->second;
}

bool marksTestRun(std::string_view name) {
    if (name == "XCTestConfigurationFilePath") {
        return true;
    }
    // rfind at position 0 checks only the prefix. Names count only when they carry it, and then
    // any marker inside matches: CORVELANE_UITEST_LOG counts, CORVELANE_THEME does not.
    if (name.rfind("CORVELANE_", 0) != 0) {
        return false;
    }
    constexpr std::array<std::string_view, 5> markers{"SELFTEST", "SNAPSHOT", "FLOWTEST", "UITEST", "DEMO"};
    for (const auto marker : markers) {
        if (name.find(marker) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

} // namespace

const Environment& env() {
    // The override is checked on every call, before the cached process environment, which is read
    // at the first call made without an override.
    if (const auto& environment = overridden()) {
        return *environment;
    }
    static const Environment processEnvironment = readProcessEnvironment();
    return processEnvironment;
}

std::optional<std::string> snapshotDir() {
    return value("CORVELANE_SNAPSHOT_DIR");
}

std::optional<std::string> selfTestDir() {
    return value("CORVELANE_SELFTEST");
}

bool isTestRun() {
    return isTestRun(env());
}

bool isTestRun(const Environment& environment) {
    // These three names count by their presence alone, even with an empty value.
    for (const char* name : {"CORVELANE_SNAPSHOT_DIR", "CORVELANE_SELFTEST", "CORVELANE_DEMO_DIR"}) {
        if (environment.count(name) != 0) {
            return true;
        }
    }
    for (const auto& [name, ignored] : environment) {
        if (marksTestRun(name)) {
            return true;
        }
    }
    return false;
}

std::chrono::system_clock::time_point demoNow() {
    std::tm parts{};
    parts.tm_year = 2026 - 1900;
    parts.tm_mon = 10 - 1;
    parts.tm_mday = 28;
    parts.tm_hour = 15;
    parts.tm_min = 42;
    parts.tm_isdst = -1; // whatever the time zone says for that day
    const std::time_t moment = std::mktime(&parts);
    // mktime returns -1 when the moment cannot be represented; the current time is used then.
    if (moment == static_cast<std::time_t>(-1)) {
        return std::chrono::system_clock::now();
    }
    return std::chrono::system_clock::from_time_t(moment);
}

void overrideEnvForTesting(std::optional<Environment> environment) {
    // Assigning nullopt clears the override, and env() falls back to the process environment.
    overridden() = std::move(environment);
}

} // namespace corvelane::Harness
