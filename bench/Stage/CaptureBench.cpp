// Detection runs on every one-second tick for the app's whole life; it must cost microseconds.
#include "CorvelaneCore/Stage/CaptureWatcher.hpp"
#include "CorvelaneCore/Stage/KnownApps.hpp"

#include <benchmark/benchmark.h>

namespace corvelane {
namespace {

// A busy desktop: 300 windows of browsers, call apps, editors and helpers, none of them a
// share mark, on two displays; optionally a call's share frame at the very end of the list.
CaptureSnapshot busyDesktop(bool sharing) {
    const char* owners[] = {"com.google.Chrome",    "us.zoom.xos",         "com.apple.Safari",
                            "com.microsoft.VSCode", "org.mozilla.firefox", "com.tinyspeck.slackmacgap",
                            "com.apple.finder",     "app.ostrel.tallowin", "com.apple.screencaptureui",
                            "com.apple.Notes"};
    CaptureSnapshot snapshot;
    snapshot.displays = {{1, Rect(0, 0, 1920, 1080)}, {2, Rect(1920, 0, 2560, 1440)}};
    snapshot.selfPID = 99;
    for (int i = 0; i < 300; ++i) {
        const char* owner = owners[i % std::size(owners)];
        const double x = (i * 37) % 1500;
        const double y = 30 + (i * 53) % 700;
        snapshot.windows.push_back(WindowInfo{100 + i % 40, owner, owner, i % 3 == 0 ? 0 : 3,
                                              Rect(x, y, 400 + i % 300, 300 + i % 200),
                                              i % 17 == 0 ? 0.0 : 1.0});
        snapshot.runningBundleIDs.insert(owner);
    }
    if (sharing) {
        snapshot.windows.push_back(WindowInfo{140, "zoom.us", "us.zoom.xos", 3, Rect(0, 0, 1920, 1080), 1});
    }
    return snapshot;
}

void CaptureRulesEvaluate(benchmark::State& state) {
    const CaptureSnapshot snapshot = busyDesktop(state.range(0) != 0);
    DetectionOptions options;
    options.treatCallsAsSharing = true;
    options.startWhenOpen = {"com.example.absent", "com.example.other"};
    KnownApps::name("warm-up");
    for (auto _ : state) {
        benchmark::DoNotOptimize(CaptureRules::evaluate(snapshot, options));
    }
}
BENCHMARK(CaptureRulesEvaluate)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void CaptureWatcherObserve(benchmark::State& state) {
    const CaptureSnapshot snapshot = busyDesktop(true);
    CaptureWatcher watcher{DetectionOptions()};
    TimePoint now{};
    for (auto _ : state) {
        now = addSeconds(now, 1);
        benchmark::DoNotOptimize(watcher.observe(snapshot, now, true));
    }
}
BENCHMARK(CaptureWatcherObserve)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace corvelane
