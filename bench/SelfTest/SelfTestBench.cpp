// The whole self-test scenario in-process, files and all, as CI runs it at every push: the
// 54 checks over fresh folders and a fresh emulated Mac, the ten dropdown layouts and the
// journal's write-ahead saves.
#include "Corvelane/SelfTest/SelfTest.hpp"
#include "Support/TempDir.hpp"

#include <benchmark/benchmark.h>
#include <stdlib.h>

namespace corvelane {
namespace {

void BM_SelfTestScenario(benchmark::State& state) {
    // The test-run marker the app's launch mode sets: the real system then refuses everything.
    ::setenv("CORVELANE_SELFTEST", "", 1);
    testkit::TempDir temp;
    int failed = 0;
    for (auto _ : state) {
        const SelfTestReport report = SelfTest::play(temp.path(), temp / "host.json");
        failed += report.failed();
    }
    state.counters["failed"] = failed;
}
BENCHMARK(BM_SelfTestScenario)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
} // namespace corvelane
