/*
 * Checks the launch harness from three sides. isTestRun decides from variable names alone: a name
 * counts if it opens with one of the prefixes shown, matched by case, whatever its value.
 * selfTestDir, snapshotDir and isTestRun() read one copy of the environment taken from the
 * process, so a later setenv is not seen. overrideEnvForTesting swaps that copy, and nullopt
 * brings back the process view. demoNow gives the same local wall-clock moment whatever TZ says.
 */
#include "Corvelane/Launch/Harness.hpp"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

using corvelane::Harness::Environment;

namespace {

// Restores the process environment view after a test that overrides it.
struct EnvOverride {
    // Holds an override for one scope; the destructor passes nullopt, so the process view comes
    // back even when a failed ASSERT ends the test early.
    explicit EnvOverride(Environment environment) {
        corvelane::Harness::overrideEnvForTesting(std::move(environment));
    }
    ~EnvOverride() { corvelane::Harness::overrideEnvForTesting(std::nullopt); }
};

} // namespace

TEST(Harness, IsTestRunFollowsNamesOnly) {
    struct Case {
        Environment env;
        bool expected;
    };
    const std::vector<Case> cases = {
        {{}, false},
        {{{"PATH", "/usr/bin"}, {"HOME", "/home/ada"}}, false},
        {{{"CORVELANE_SNAPSHOT_DIR", ""}}, true},
        {{{"CORVELANE_SELFTEST", ""}}, true},
        {{{"CORVELANE_DEMO_DIR", "0"}}, true},
        {{{"CORVELANE_SNAPSHOT_STAY", "no"}}, true},
        {{{"CORVELANE_FLOWTEST", "false"}}, true},
        {{{"CORVELANE_MY_UITEST_RUN", ""}}, true},
        {{{"CORVELANE_XDEMOX", ""}}, true},
        {{{"XCTestConfigurationFilePath", ""}}, true},
        // Case-sensitive, and the prefix must open the name.
        {{{"CORVELANE_selftest", "1"}}, false},
        {{{"corvelane_SELFTEST", "1"}}, false},
        {{{"XCTESTCONFIGURATIONFILEPATH", "1"}}, false},
        {{{"MY_CORVELANE_SELFTEST", "1"}}, false},
        {{{"CORVELANE_HOST_STATE", "/tmp/x"}}, false},
        {{{"CORVELANE", "SELFTEST"}}, false},
        {{{"SELFTEST", "1"}, {"CORVELANE_DEBUG", "DEMO"}}, false},
    };
    for (const auto& c : cases) {
        // Labels a failure with the name of the case's first entry.
        SCOPED_TRACE(c.env.empty() ? "(empty)" : c.env.begin()->first);
        EXPECT_EQ(corvelane::Harness::isTestRun(c.env), c.expected);
    }
}

TEST(Harness, ReadsSwitchesFromTheEnvironmentItHolds) {
    // The process environment, as the C library sees it (under CTest it carries the test marker).
    const bool marked = std::getenv("CORVELANE_FLOWTEST") != nullptr;
    // With no argument it reads the held copy, which can carry the CTest marker.
    EXPECT_EQ(corvelane::Harness::isTestRun(), marked);
    ASSERT_NE(std::getenv("PATH"), nullptr);
    // env() keeps each process variable with its value, so PATH reads the same here as through
    // getenv.
    EXPECT_EQ(corvelane::Harness::env().at("PATH"), std::getenv("PATH"));

    // Read once: a later change to the process environment is not seen.
    setenv("CORVELANE_SELFTEST", "/late", 1);
    EXPECT_EQ(corvelane::Harness::selfTestDir(), std::nullopt);
    // Removed again so later tests in the same process never meet it.
    unsetenv("CORVELANE_SELFTEST");

    // From here until the end of the scope, only these two variables exist for the harness.
    EnvOverride live({{"CORVELANE_SELFTEST", ""}, {"CORVELANE_SNAPSHOT_DIR", "/tmp/shots"}});
    // An empty value still counts as set: the result is "", not nullopt.
    EXPECT_EQ(corvelane::Harness::selfTestDir(), "");
    EXPECT_EQ(corvelane::Harness::snapshotDir(), "/tmp/shots");
    EXPECT_TRUE(corvelane::Harness::isTestRun());
    // A direct call replaces the whole override, not just one name; `live` still restores the
    // process view at the end.
    corvelane::Harness::overrideEnvForTesting(Environment{{"HOME", "/home/ada"}});
    EXPECT_FALSE(corvelane::Harness::isTestRun());
    EXPECT_EQ(corvelane::Harness::selfTestDir(), std::nullopt);
}

TEST(Harness, DemoNowIsTheFixedMomentInTheLocalZone) {
    // Copied at once, because a later setenv may overwrite the text that getenv's pointer shows.
    const char* previous = std::getenv("TZ");
    const std::string saved = previous ? previous : "";
    struct Case {
        const char* zone;
        const char* utc; // the same moment in UTC
    };
    // 15:42 local throughout: XYZ-3 is three hours east, so 12:42Z; under EST5EDT daylight time
    // still holds before the first Sunday of November, so UTC-4 gives 19:42Z.
    for (const Case c : {Case{"UTC0", "2026-10-28T15:42:00Z"}, Case{"XYZ-3", "2026-10-28T12:42:00Z"},
                         Case{"EST5EDT,M3.2.0,M11.1.0", "2026-10-28T19:42:00Z"}}) {
        SCOPED_TRACE(c.zone);
        setenv("TZ", c.zone, 1);
        // tzset makes the C library read TZ again; without it the zone set here could go unused.
        tzset();
        const std::time_t moment = std::chrono::system_clock::to_time_t(corvelane::Harness::demoNow());
        char text[32];
        // gmtime prints the instant in UTC, so only the moment demoNow picked decides the text.
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&moment));
        EXPECT_STREQ(text, c.utc);
    }
    // Puts TZ back as it was, unset or not, so later tests see their usual zone.
    if (previous) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}
