// The spotlight's pointer step runs 60 times a second while it is up: when the pointer has not
// moved it must cost next to nothing and redraw nothing. Over an emulated Mac with two displays,
// kept in memory, and kept in a state file as the live app keeps it.
#include "Corvelane/Scenery/Scenery.hpp"
#include "Platform/Runtime/ManualScheduler.hpp"
#include "Support/TempDir.hpp"

#include <benchmark/benchmark.h>
#include <unistd.h>

namespace {

using namespace corvelane;

platform::host::HostState twoDisplays() {
    auto state = platform::host::HostState::fresh();
    platform::host::DisplayRecord second;
    second.id = 2;
    second.frame = Rect(2560, 0, 1920, 1080);
    state.displays.push_back(second);
    return state;
}

// Shows the spotlight over `host` and lets `loop` frames of 1/60 s pass.
void pollUnmoved(benchmark::State& loop, const std::shared_ptr<platform::host::Host>& host, bool watched) {
    MacContext mac(host);
    platform::screen::WindowServer server(host, {static_cast<std::int32_t>(::getpid()), "Corvelane"});
    platform::screen::EventSystem events(server);
    events.setHostWatched(watched);
    platform::runtime::ManualScheduler scheduler;
    auto spot = std::make_shared<SpotlightController>(server, events, scheduler);
    spot->show(110, 0.55);
    const auto damage = server.damageCount();
    for (auto _ : loop) {
        scheduler.advance(1.0 / 60);
    }
    loop.counters["redraws"] = static_cast<double>(server.damageCount() - damage);
    spot->hide();
}

void PointerStepUnmoved(benchmark::State& loop) {
    pollUnmoved(loop, platform::host::Host::inMemory(twoDisplays()), false);
}

// As the live app: the host's state lives in a file that other processes may change, and a
// watcher tells of each change.
void PointerStepUnmovedOnStateFile(benchmark::State& loop) {
    corvelane::testkit::TempDir folder;
    auto host = platform::host::Host::backedBy(folder / "host.json");
    host->change([](platform::host::HostState& state) { state = twoDisplays(); });
    pollUnmoved(loop, host, true);
}

} // namespace

BENCHMARK(PointerStepUnmoved);
BENCHMARK(PointerStepUnmovedOnStateFile);
