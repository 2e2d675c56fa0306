// The window-list snapshot runs once a second while detection is on: over an emulated Mac with
// a busy screen, in memory and backed by its state file.
#include "Corvelane/RealSystem/MacContext.hpp"
#include "Corvelane/RealSystem/WindowList.hpp"
#include "Platform/Host/Host.hpp"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>

namespace {

// The busy screen has 40 regular apps with pids 2000 to 2039, each with five 800 × 600 windows
// offset one point apart. That makes 200 windows, numbered on from the fresh state's next window
// number.
platform::host::HostState busyMac() {
    auto state = platform::host::HostState::fresh();
    for (std::int32_t pid = 2000; pid < 2040; ++pid) {
        state.apps.push_back({pid, "app." + std::to_string(pid), "App", false,
                              platform::host::ActivationPolicy::regular, false, false});
        for (int i = 0; i < 5; ++i) {
            state.windows.push_back(
                {state.nextWindowNumber++, pid, "App", 0, base::Rect(i, i, 800, 600), 1.0});
        }
    }
    return state;
}

void run(benchmark::State& loop, std::shared_ptr<platform::host::Host> host) {
    corvelane::MacContext mac(std::move(host));
    corvelane::DetectionOptions options;
    // Both variants run the snapshot with the same options, with calls counted as sharing.
    options.treatCallsAsSharing = true;
    for (auto _ : loop) {
        benchmark::DoNotOptimize(corvelane::WindowList::snapshot(mac, options));
    }
}

void SnapshotInMemory(benchmark::State& loop) {
    run(loop, platform::host::Host::inMemory(busyMac()));
}

void SnapshotOverStateFile(benchmark::State& loop) {
    const auto file = std::filesystem::temp_directory_path() / "corvelane-snapshot-bench.json";
    // This host keeps its state in a JSON file in the temp directory, and change writes the busy
    // state into that file before timing starts.
    auto host = platform::host::Host::backedBy(file);
    host->change([](auto& state) { state = busyMac(); });
    run(loop, host);
    // The state file and the .lock file beside it are removed after the run, so a later run starts
    // from a fresh state.
    std::filesystem::remove(file);
    std::filesystem::remove(file.string() + ".lock");
}

} // namespace

BENCHMARK(SnapshotInMemory);
BENCHMARK(SnapshotOverStateFile);
