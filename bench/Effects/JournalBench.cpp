// What one claim costs with the journal on disk, and what encoding and decoding a full
// journal costs.

#include "Support/DirectorRig.hpp"

#include <benchmark/benchmark.h>

using namespace corvelane;

namespace {

// A journal of n entries, as a busy show leaves it: hidden apps and Mac-wide settings.
std::vector<JournalEntry> journalOf(int n) {
    std::vector<JournalEntry> entries;
    const auto at = fromUnixSeconds(1'700'000'000);
    for (int i = 0; i < n; ++i) {
        const AppInfo app{"com.example.app" + std::to_string(i), "App #" + std::to_string(i) + " — ünïcode",
                          1000 + i, false, true};
        const auto value = i % 3 == 0 ? JournalValue::number(0.25 * i) : JournalValue::boolean(true);
        entries.emplace_back(EffectKey::app(app), std::optional<JournalValue>(JournalValue::boolean(false)),
                             value, std::vector<std::string>{"stage", "switch.hideApps"}, EntryState::applied,
                             true, at);
    }
    return entries;
}

// Claim and release one change while `held` other changes stay journalled: four saves of the
// whole file per round (two for the claim, and the release's before and after its restore), of
// which only the claim's write-ahead one waits for the disk.
void claimAndRelease(benchmark::State& state) {
    testkit::DirectorRig rig;
    const auto held = static_cast<int>(state.range(0));
    rig.fake->apps.clear();
    for (int i = 0; i < held; ++i) {
        rig.fake->apps.push_back(
            {"com.example.app" + std::to_string(i), "App " + std::to_string(i), 1000 + i, false, true});
        rig.director->claim(EffectKey::app(rig.fake->apps.back()), JournalValue::boolean(true), "stage");
    }
    const EffectKey dock(EffectKind::dockAutohide);
    const auto savesBefore = rig.store->saves();
    int flushed = 0;
    rig.store->onSave = [&flushed](Durability durability) { flushed += durability == Durability::onDisk; };
    for (auto _ : state) {
        rig.director->claim(dock, JournalValue::boolean(true), "switch.dock");
        rig.director->release(dock, "switch.dock");
    }
    const auto claims = static_cast<double>(state.iterations());
    state.counters["time_per_claim"] =
        benchmark::Counter(claims, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["saves_per_claim"] = (rig.store->saves() - savesBefore) / claims;
    state.counters["flushed_per_claim"] = flushed / claims;
    rig.director->clearLog();
}
BENCHMARK(claimAndRelease)->Arg(0)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same in memory: the Director's own cost without the disk.
void claimAndReleaseInMemory(benchmark::State& state) {
    auto fake = std::make_shared<FakeStageSystem>(FakeStageSystem::demoApps());
    auto store = std::make_shared<JournalStore>();
    Director director(fake, store, [] { return fromUnixSeconds(1'700'000'000); });
    const EffectKey dock(EffectKind::dockAutohide);
    for (auto _ : state) {
        director.claim(dock, JournalValue::boolean(true), "switch.dock");
        director.release(dock, "switch.dock");
        director.clearLog();
    }
    state.counters["saves_per_claim"] = store->saves() / static_cast<double>(state.iterations());
}
BENCHMARK(claimAndReleaseInMemory);

void encodeJournal(benchmark::State& state) {
    const auto entries = journalOf(50);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto text = JournalStore::encode(entries);
        bytes += text->size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(encodeJournal);

void decodeJournal(benchmark::State& state) {
    const auto text = *JournalStore::encode(journalOf(50));
    for (auto _ : state) {
        auto entries = JournalStore::decode(text);
        benchmark::DoNotOptimize(entries);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(text.size() * state.iterations()));
}
BENCHMARK(decodeJournal);

void journalValueRoundTrip(benchmark::State& state) {
    const auto value = JournalValue::number(0.75);
    for (auto _ : state) {
        const auto encoded = jsoncodec::encode<nlohmann::json>(value);
        auto decoded = jsoncodec::decode<JournalValue>(encoded);
        benchmark::DoNotOptimize(decoded);
    }
}
BENCHMARK(journalValueRoundTrip);

} // namespace
