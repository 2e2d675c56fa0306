// The presenter with nothing changing on screen: the run loop should sleep and nothing should be
// redrawn. Each iteration turns the loop for 100 ms of wall time; the CPU time it took and the
// frames drawn meanwhile are reported (goal: no redraw at all).
#include "DeskFixture.hpp"
#include "Platform/Runtime/RunLoop.hpp"
#include "Platform/Screen/Presenter.hpp"
#include "Support/Xvfb.hpp"

#include <benchmark/benchmark.h>
#include <chrono>

namespace {

void PresenterIdle(benchmark::State& loop) {
    corvelane::testkit::Xvfb xvfb;
    screenbench::Desk desk;
    platform::runtime::RunLoop runLoop;
    platform::screen::Presenter presenter(desk.server, runLoop, xvfb.display());
    // Let the first frame be drawn and everything settle.
    for (int i = 0; i < 50 && presenter.framesDrawn() == 0; ++i) {
        runLoop.runOnce(0.02);
    }
    runLoop.runOnce(0.1);
    const auto before = presenter.framesDrawn();
    for (auto _ : loop) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
        while (std::chrono::steady_clock::now() < end) {
            runLoop.runOnce(0.1);
        }
    }
    loop.counters["redraws"] = static_cast<double>(presenter.framesDrawn() - before);
}

} // namespace

BENCHMARK(PresenterIdle)->Unit(benchmark::kMicrosecond)->Iterations(20);
