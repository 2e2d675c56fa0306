// Composing the whole primary display at 2× (2880 × 1800 pixels) with ten other apps' windows,
// the Dock and the menu bar: what every presenter frame and screenshot costs. Goal: at most 8 ms.
// The machine is shared, so the fastest of several repetitions is reported beside the mean.
#include "DeskFixture.hpp"
#include "Platform/Screen/Compositor.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cairo.h>

namespace {

void ComposeDisplayAt2x(benchmark::State& loop) {
    screenbench::Desk desk;
    platform::screen::Compositor compositor(desk.server);
    const auto screen = desk.server.screens().front();
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 2880, 1800);
    cairo_t* cr = cairo_create(target);
    cairo_scale(cr, 2, 2);
    compositor.compose(cr, screen, {.scale = 2}); // the desktop picture and fonts, once
    for (auto _ : loop) {
        compositor.compose(cr, screen, {.scale = 2});
        cairo_surface_flush(target);
        benchmark::ClobberMemory();
    }
    cairo_destroy(cr);
    cairo_surface_destroy(target);
}

} // namespace

BENCHMARK(ComposeDisplayAt2x)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min",
                        [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
