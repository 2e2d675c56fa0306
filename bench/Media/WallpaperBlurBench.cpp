// The backdrop's wallpaper work on every style change: shrink a 3200-px desktop picture to a
// longer side of 1600 and blur it, and the settings preview's 700-px version.

#include "Platform/Media/Blur.hpp"
#include "Platform/Media/Scaling.hpp"

#include <benchmark/benchmark.h>

using namespace platform::media;

namespace {

Picture desktopPicture(int width, int height) {
    return Picture::drawn(width, height, [&](cairo_t* cr) {
        cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, height);
        cairo_pattern_add_color_stop_rgb(sky, 0, 0.17, 0.23, 0.40);
        cairo_pattern_add_color_stop_rgb(sky, 1, 0.95, 0.72, 0.50);
        cairo_set_source(cr, sky);
        cairo_paint(cr);
        cairo_pattern_destroy(sky);
        cairo_set_source_rgba(cr, 0.11, 0.14, 0.25, 0.85);
        cairo_move_to(cr, 0, height * 0.7);
        cairo_curve_to(cr, width * 0.3, height * 0.5, width * 0.65, height * 0.9, width, height * 0.75);
        cairo_line_to(cr, width, height);
        cairo_line_to(cr, 0, height);
        cairo_fill(cr);
    });
}

// Blur of an already 1600 × 1000 picture at the backdrop's radii (argument: radius in pixels).
void BM_Blur1600(benchmark::State& state) {
    const Picture picture = desktopPicture(1600, 1000);
    for (auto _ : state) {
        benchmark::DoNotOptimize(gaussianBlur(picture, double(state.range(0))));
    }
}
BENCHMARK(BM_Blur1600)->Arg(10)->Arg(40)->Arg(80)->Unit(benchmark::kMillisecond);

// The whole step from a 3200 × 2000 picture: shrink to 1600, blur with the halved radius.
void BM_ShrinkAndBlur3200(benchmark::State& state) {
    const Picture picture = desktopPicture(3200, 2000);
    for (auto _ : state) {
        const double s = maxSideScale({3200, 2000}, 1600);
        benchmark::DoNotOptimize(gaussianBlur(fittingMaxSide(picture, 1600), 40 * s));
    }
}
BENCHMARK(BM_ShrinkAndBlur3200)->Unit(benchmark::kMillisecond);

// The settings preview: longer side 700, radius 30.
void BM_Preview700(benchmark::State& state) {
    const Picture picture = desktopPicture(3200, 2000);
    for (auto _ : state) {
        const double s = maxSideScale({3200, 2000}, 700);
        benchmark::DoNotOptimize(gaussianBlur(fittingMaxSide(picture, 700), 30 * s));
    }
}
BENCHMARK(BM_Preview700)->Unit(benchmark::kMillisecond);

} // namespace
