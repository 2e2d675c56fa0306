#pragma once

#include "Corvelane/Launch/Harness.hpp"
#include "Corvelane/RealSystem/MacContext.hpp"
#include "CorvelaneCore/Effects/ManualClock.hpp"
#include "CorvelaneCore/Effects/StageError.hpp"
#include "Platform/Host/Host.hpp"
#include "Support/TempDir.hpp"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace corvelane::testkit {

// Every test gets a fresh emulated Mac backed by a state file of its own (the shortcuts tool
// reads it from another process), a fresh context over it with a clock moved by hand, and an
// environment that is not a test run unless the test says so.
class RealSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("CORVELANE_HOST_STATE", stateFile.c_str(), 1);
        useEnvironment(false);
    }

    void TearDown() override {
        Harness::overrideEnvForTesting(std::nullopt);
        ::unsetenv("CORVELANE_HOST_STATE");
    }

    // The launch environment: a test run or not, the support folder in the temp folder and
    // the built shortcuts tool (or another path).
    void useEnvironment(bool testRun, std::string shortcutsTool = CORVELANE_SHORTCUTS_TOOL) {
        Harness::Environment environment{{"XDG_DATA_HOME", temp.path().string()},
                                         {"CORVELANE_SHORTCUTS_TOOL", std::move(shortcutsTool)}};
        if (testRun) {
            environment["CORVELANE_FLOWTEST"] = "1";
        }
        Harness::overrideEnvForTesting(environment);
    }

    std::int32_t selfPID() const { return static_cast<std::int32_t>(::getpid()); }

    TempDir temp;
    std::filesystem::path stateFile = temp / "host.json";
    std::shared_ptr<platform::host::Host> host = platform::host::Host::backedBy(stateFile);
    ManualClock clock{fromUnixSeconds(1'800'000'000)};
    MacContext mac{host, [this] { return clock.now; }};
};

// The sentence of a StageError::failed thrown by `action`, or a description of what happened.
template <class F>
std::string failure(F&& action) {
    try {
        action();
    } catch (const StageError& error) {
        if (const auto* failed = std::get_if<StageError::Failed>(&error.value())) {
            return failed->sentence;
        }
        return error.isTargetGone() ? "<target gone>" : "<refused in test run>";
    }
    return "<no error>";
}

} // namespace corvelane::testkit
