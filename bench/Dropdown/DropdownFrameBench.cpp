// One frame of the dropdown while its curtain opens or closes, as the popover draws it: a change in
// the store, the rebuild it announces, layout, and a render at 2× into the window's buffer. The show
// starts or stops every 72 frames (1.2 s at 60 Hz, about as long as the curtain's spring), so every
// frame falls inside the animation. Reported per frame: the median and the 99th percentile of the
// time on the clock and of the thread's processor time (steadier on a busy machine).
#include "Corvelane/Dropdown/PopoverView.hpp"
#include "Corvelane/Fixtures/DemoCapture.hpp"
#include "Platform/UI/OffscreenHost.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <chrono>
#include <cmath>
#include <ctime>
#include <vector>

namespace corvelane {
namespace {

constexpr double frame = 1.0 / 60;
constexpr int framesPerSwing = 72;

// The demo Mac after a Zoom share went live: a full cue list of records and a switch on.
std::shared_ptr<StageStore> busyStore() {
    auto mac = std::make_shared<FakeStageSystem>(FakeStageSystem::demoApps(), "com.apple.Keynote",
                                                 std::vector<DisplayID>{1},
                                                 std::vector<std::string>{"BuiltInMicrophoneDevice"});
    StageSettings settings = StageStore::demoSettings();
    settings.countdown = false;
    auto store = StageStore::demo(fromUnixSeconds(1'800'000'000), std::nullopt, settings, mac, true);
    store->setSwitch(SwitchKind::muteMic, true);
    for (int i = 0; i < 3; ++i) {
        store->demoObserve(DemoCapture::zoomSharing());
    }
    return store;
}

double percentile(std::vector<double> samples, double p) {
    std::sort(samples.begin(), samples.end());
    const auto rank = static_cast<std::size_t>(std::ceil(p * double(samples.size())));
    return samples[std::clamp<std::size_t>(rank, 1, samples.size()) - 1];
}

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_DropdownFrameDuringTheCurtain(benchmark::State& state) {
    auto store = busyStore();
    platform::ui::OffscreenHost host([store] { return platform::ui::View(PopoverView{store}); },
                                     {.width = std::nullopt, .size = std::nullopt, .scale = 2});
    const auto redraw = store->willChange().subscribe([&host] { host.invalidate(); });
    // The window's buffer, made again when the dropdown's height changes, as a window resizes.
    cairo_surface_t* buffer = nullptr;
    int bufferHeight = 0;

    std::vector<double> wall;
    std::vector<double> processor;
    int n = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double startCPU = threadSeconds();
        double step = frame;
        if (n % framesPerSwing == 0) {
            if (store->phase().isLive()) {
                store->stopShow();
            } else {
                store->startShow("Started from the menu");
            }
            // Each swing starts at another point between two frames, as on a real display, so no
            // frame repeats an earlier one's curtain and finds its drawing cached.
            step += frame * std::fmod(0.37 * double(n / framesPerSwing), 1.0);
        } else {
            store->demoAdvance(frame, frame);
        }
        ++n;
        host.advance(step);
        const int height = int(std::ceil(host.update().height * 2));
        if (height != bufferHeight) {
            if (buffer) {
                cairo_surface_destroy(buffer);
            }
            buffer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 720, height);
            cairo_surface_set_device_scale(buffer, 2, 2);
            bufferHeight = height;
        }
        cairo_t* cr = cairo_create(buffer);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        host.draw(cr);
        cairo_destroy(cr);
        cairo_surface_flush(buffer);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        wall.push_back(took.count() * 1000);
        processor.push_back((threadSeconds() - startCPU) * 1000);
    }
    cairo_surface_destroy(buffer);
    state.counters["median_ms"] = percentile(wall, 0.5);
    state.counters["p99_ms"] = percentile(wall, 0.99);
    state.counters["cpu_median_ms"] = percentile(processor, 0.5);
    state.counters["cpu_p99_ms"] = percentile(processor, 0.99);
}

} // namespace
} // namespace corvelane

BENCHMARK(corvelane::BM_DropdownFrameDuringTheCurtain)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(5);
