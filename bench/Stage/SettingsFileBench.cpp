/*
 * Times saving and loading the settings file for one fully filled StageSettings: a 45-minute
 * limit, a 1920 × 1080 plan, twelve kept apps and preferences for every switch kind. Each
 * benchmark has its own temporary folder. Save overwrites the same settings.json in every
 * iteration, while load reads a file written once before timing.
 */
#include "CorvelaneCore/Stage/SettingsFile.hpp"
#include "Support/TempDir.hpp"

#include <benchmark/benchmark.h>

namespace corvelane {
namespace {

// A well-used configuration: every switch with stored preferences and a dozen kept apps.
StageSettings fullSettings() {
    StageSettings settings;
    settings.timeLimitMinutes = 45;
    settings.plan.resolution = ResolutionPreset{1920, 1080};
    for (int i = 0; i < 12; ++i) {
        settings.keepVisible.push_back("com.example.app" + std::to_string(i));
    }
    for (SwitchKind kind : allSwitchKinds) {
        // Each kind's hotkey is built from the kind's own numeric value with command and K, so the
        // stored entries differ per kind.
        settings.setPrefs(kind,
                          SwitchPrefs{true, 5, Hotkey{static_cast<std::uint32_t>(kind), Hotkey::cmd, "K"}});
    }
    return settings;
}

void SettingsFileSave(benchmark::State& state) {
    corvelane::testkit::TempDir folder;
    const auto location = folder / "settings.json";
    const StageSettings settings = fullSettings();
    for (auto _ : state) {
        SettingsFile::save(settings, location);
    }
}
BENCHMARK(SettingsFileSave)->Unit(benchmark::kMicrosecond);

void SettingsFileLoad(benchmark::State& state) {
    corvelane::testkit::TempDir folder;
    const auto location = folder / "settings.json";
    SettingsFile::save(fullSettings(), location);
    for (auto _ : state) {
        benchmark::DoNotOptimize(SettingsFile::load(location));
    }
}
BENCHMARK(SettingsFileLoad)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace corvelane
