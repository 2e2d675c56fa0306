// The spotlight's pointer step runs 60 times a second while it is up: when the pointer has not
// moved it must cost next to nothing and redraw nothing. Over an emulated Mac with two displays.
#include "Corvelane/Scenery/Scenery.hpp"
#include "Platform/Runtime/ManualScheduler.hpp"

#include <benchmark/benchmark.h>
#include <unistd.h>

namespace {

using namespace corvelane;

void PointerStepUnmoved(benchmark::State& loop) {
    auto state = platform::host::HostState::fresh();
    platform::host::DisplayRecord second;
    second.id = 2;
    second.frame = Rect(2560, 0, 1920, 1080);
    state.displays.push_back(second);
    auto host = platform::host::Host::inMemory(state);
    MacContext mac(host);
    platform::screen::WindowServer server(host, {static_cast<std::int32_t>(::getpid()), "Corvelane"});
    platform::screen::EventSystem events(server);
    platform::runtime::ManualScheduler scheduler;
    SpotlightController spot(server, events, scheduler);
    spot.show(110, 0.55);
    const auto damage = server.damageCount();
    for (auto _ : loop) {
        spot.pointerStep();
    }
    loop.counters["redraws"] = static_cast<double>(server.damageCount() - damage);
}

} // namespace

BENCHMARK(PointerStepUnmoved);
