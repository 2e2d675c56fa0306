#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>

namespace corvelane {

// The launch-mode switches, read from the process environment.
namespace Harness {

using Environment = std::map<std::string, std::string>;

// The process environment, read once on first use and never refreshed.
const Environment& env();
// The value of CORVELANE_SNAPSHOT_DIR.
std::optional<std::string> snapshotDir();
// The value of CORVELANE_SELFTEST.
std::optional<std::string> selfTestDir();
// Whether this run is a test, self-test, snapshot or demo run; walks env() on every call.
bool isTestRun();
// The same rule over any environment: names alone count, values never.
bool isTestRun(const Environment& environment);
// The fixed demo moment: 28 October 2026, 15:42 local time.
std::chrono::system_clock::time_point demoNow();

// Test seam: env() answers `environment` until called again with nullopt.
void overrideEnvForTesting(std::optional<Environment> environment);

} // namespace Harness

} // namespace corvelane
