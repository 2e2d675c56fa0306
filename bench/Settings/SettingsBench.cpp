// The settings window as a person uses it: switching to a tab (the page rebuilt, laid out and
// drawn at 2× in the window's 660 × 660), and one keystroke in a text field (the settings write,
// and the page redrawn). The keystroke is measured over a store that keeps no file and over one
// that saves settings.json on every write, as the live store does.

#include "Corvelane/Settings/QuietPage.hpp"
#include "Corvelane/Settings/SettingsTabs.hpp"
#include "Platform/UI/OffscreenHost.hpp"
#include "Platform/UI/TestDriver.hpp"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <unistd.h>

namespace {

using namespace corvelane;
using namespace platform::ui;

std::shared_ptr<StageStore> demoStore(std::optional<std::filesystem::path> folder) {
    auto mac = std::make_shared<FakeStageSystem>(FakeStageSystem::demoApps());
    return StageStore::demo(fromUnixSeconds(1'800'000'000), std::move(folder), std::nullopt, mac, !folder);
}

// Argument: the tab switched to, from the one before it in the window's order.
void BM_TabSwitch(benchmark::State& state) {
    const auto store = demoStore(std::nullopt);
    const SettingsServices services;
    OffscreenHost host([&] { return SettingsTabs(*store, services); }, {.size = Size{660, 660}, .scale = 2});
    const auto redraw = store->willChange().subscribe([&host] { host.invalidate(); });
    const auto to = allSettingsTabs[static_cast<std::size_t>(state.range(0))];
    const auto from = allSettingsTabs[(static_cast<std::size_t>(state.range(0)) + 7) % 8];
    for (auto _ : state) {
        state.PauseTiming();
        store->setSettingsTab(from);
        host.render();
        state.ResumeTiming();
        store->setSettingsTab(to);
        benchmark::DoNotOptimize(host.render());
    }
    state.SetLabel(std::string(rawValues(to)[static_cast<std::size_t>(state.range(0))]));
}
BENCHMARK(BM_TabSwitch)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

// Argument: 1 when the store saves settings.json on every write.
void BM_Keystroke(benchmark::State& state) {
    std::optional<std::filesystem::path> folder;
    if (state.range(0) == 1) {
        folder = std::filesystem::temp_directory_path() / ("settings-bench-" + std::to_string(::getpid()));
    }
    const auto store = demoStore(folder);
    const SettingsServices services;
    OffscreenHost host([&] { return QuietPage(*store, services); }, {.size = Size{660, 660}, .scale = 2});
    const auto redraw = store->willChange().subscribe([&host] { host.invalidate(); });
    TestDriver driver(host);
    driver.click("Shortcut that turns it on");
    bool typing = true;
    for (auto _ : state) {
        // Alternately types a letter and deletes it, so the name never grows.
        host.keyDown(typing ? KeyEvent::typing("x") : KeyEvent::key(KeyCode::deleteKey));
        typing = !typing;
        benchmark::DoNotOptimize(host.render());
    }
    if (folder) {
        std::filesystem::remove_all(*folder);
    }
}
BENCHMARK(BM_Keystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
