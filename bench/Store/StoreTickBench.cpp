// The live store's main loop runs once a second for the app's whole life: one tick with a show
// live reads the window list of the emulated Mac, runs the capture rules and the watcher, ticks
// the show and the switch board and republishes. And the republishing alone, with ten views.
#include "Corvelane/RealSystem/MacContext.hpp"
#include "Corvelane/RealSystem/WindowList.hpp"
#include "Corvelane/Store/StageStore.hpp"
#include "Platform/Host/Host.hpp"
#include "Support/TempDir.hpp"

#include <benchmark/benchmark.h>

namespace corvelane {
namespace {

// Only the window list is real (or a copy of one taken before); everything the menu bar and
// overlays would do costs nothing here.
class WindowListOnly : public LiveServices {
public:
    explicit WindowListOnly(std::shared_ptr<platform::host::Host> host) : mac(std::move(host)) {}

    MacContext mac;
    std::optional<CaptureSnapshot> canned;

    std::optional<std::string> bundleIdentifier() override { return std::nullopt; }
    bool runsFromAppBundle() override { return false; }
    void setSceneryCallbacks(SceneryCallbacks) override {}
    bool backdropIsUp() override { return false; }
    void hideBackdrop() override {}
    void showBackdrop() override {}
    void orderBackdropBehindFront() override {}
    void showCountdown(std::int64_t) override {}
    void hideCountdown() override {}
    void screensChanged() override {}
    CaptureSnapshot windowSnapshot(const DetectionOptions& options) override {
        return canned ? *canned : WindowList::snapshot(mac, options);
    }
    void startFrontTracker(std::function<void()>) override {}
    void installStatusItem(StageStore&) override {}
    void updateStatusItem(StageStore&) override {}
    void closeDropdown() override {}
    void showSettingsWindow() override {}
    void terminate() override {}
    void setDividerInstalled(bool) override {}
    std::vector<std::uint32_t> registerHotkeys(std::vector<HotkeyEntry>) override { return {}; }
    std::optional<std::string> setLoginItem(bool) override { return std::nullopt; }
    void relistShortcuts() override {}
    bool reduceMotion() override { return false; }
    void observe(SystemEvents) override {}
};

// 60 apps with five windows each, and a call app's frame around the main display.
platform::host::HostState busyMacSharing() {
    auto state = platform::host::HostState::fresh();
    for (std::int32_t pid = 2000; pid < 2060; ++pid) {
        state.apps.push_back({pid, "app." + std::to_string(pid), "App", false,
                              platform::host::ActivationPolicy::regular, false, false});
        for (int i = 0; i < 5; ++i) {
            state.windows.push_back({state.nextWindowNumber++, pid, "App", 0, Rect(i, i, 800, 600), 1.0});
        }
    }
    const std::int32_t zoom = 3000;
    state.apps.push_back(
        {zoom, "us.zoom.xos", "zoom.us", false, platform::host::ActivationPolicy::regular, false, false});
    state.windows.insert(state.windows.begin(),
                         {state.nextWindowNumber++, zoom, "zoom.us", 3, state.displays.front().frame, 1.0});
    return state;
}

void tickWithAShowLive(benchmark::State& loop, const std::shared_ptr<platform::host::Host>& host,
                       bool cannedList = false) {
    testkit::TempDir folder;
    auto clock = std::make_shared<ManualClock>(fromUnixSeconds(1'800'000'000));
    auto services = std::make_shared<WindowListOnly>(host);
    if (cannedList) {
        DetectionOptions options;
        services->canned = WindowList::snapshot(services->mac, options);
    }
    StageStore::LiveParts parts;
    parts.system = std::make_shared<FakeStageSystem>(FakeStageSystem::demoApps());
    parts.services = services;
    parts.folder = folder.path();
    parts.clock = [clock] { return clock->now; };
    auto store = StageStore::live(std::move(parts));
    for (int i = 0; i < 3; ++i) {
        clock->advance(1);
        store->tick();
    }
    if (!store->phase().isLive()) {
        loop.SkipWithError("the share did not start a show");
    }
    for (auto _ : loop) {
        clock->advance(1);
        store->tick();
    }
    if (!store->phase().isLive()) {
        loop.SkipWithError("the show ended during the run");
    }
    store->shutdown();
}

void LiveTickInMemory(benchmark::State& loop) {
    tickWithAShowLive(loop, platform::host::Host::inMemory(busyMacSharing()));
}

void LiveTickOverStateFile(benchmark::State& loop) {
    testkit::TempDir folder;
    auto host = platform::host::Host::backedBy(folder / "host.json");
    host->change([](auto& state) { state = busyMacSharing(); });
    tickWithAShowLive(loop, host);
}

// The store's own share of a tick: the same list, copied instead of read from the host.
void LiveTickOverACopiedList(benchmark::State& loop) {
    tickWithAShowLive(loop, platform::host::Host::inMemory(busyMacSharing()), true);
}

void SyncWithTenViews(benchmark::State& loop) {
    auto fake = std::make_shared<FakeStageSystem>(FakeStageSystem::demoApps());
    auto store = StageStore::demo(fromUnixSeconds(1'800'000'000), std::nullopt, std::nullopt, fake, true);
    store->startShow("Started from the menu", false);
    int redraws = 0;
    std::vector<ChangeSignal::Subscription> views;
    for (int i = 0; i < 10; ++i) {
        views.push_back(store->willChange().subscribe([&redraws] { ++redraws; }));
    }
    for (auto _ : loop) {
        store->sync();
    }
    benchmark::DoNotOptimize(redraws);
}

} // namespace
} // namespace corvelane

BENCHMARK(corvelane::LiveTickInMemory);
BENCHMARK(corvelane::LiveTickOverStateFile);
BENCHMARK(corvelane::LiveTickOverACopiedList);
BENCHMARK(corvelane::SyncWithTenViews);
