/*
 * Draws the demo wallpaper with Cairo: a three-stop vertical gradient and a filled hill curve. It
 * caches one picture per scale behind a mutex. The pictures live in a std::map, whose nodes never
 * move, so each returned reference stays valid while the map keeps it.
 */
#include "Corvelane/Fixtures/DemoArt.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <stdexcept>

namespace corvelane::DemoArt {

namespace {

struct RGB {
    double r, g, b;
};

constexpr RGB byteColour(int r, int g, int b) {
    return {r / 255.0, g / 255.0, b / 255.0};
}

// Top to bottom: dusk blue, coral, sand.
constexpr RGB sky[] = {byteColour(43, 58, 103), byteColour(200, 107, 91), byteColour(242, 184, 128)};
constexpr RGB hill = byteColour(29, 36, 64);
constexpr double hillOpacity = 0.85;

// The art is laid out with y growing upwards from the bottom edge; Cairo's y grows downwards.
double down(double upY) {
    // Flips a y measured up from the bottom into Cairo's downward y: with height 400, up 120
    // becomes 280.
    return wallpaperSize.height - upY;
}

void drawWallpaper(cairo_t* cr, double scale) {
    // Scaling first lets every coordinate below stay in points while filling a pixel-sized
    // surface.
    cairo_scale(cr, scale, scale);
    const double width = wallpaperSize.width;
    const double height = wallpaperSize.height;

    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, height);
    const int last = int(std::size(sky)) - 1;
    for (int i = 0; i <= last; ++i) {
        // Stops are spread evenly: with three colours, last is 2 and the stops fall at 0, 0.5 and
        // 1.
        cairo_pattern_add_color_stop_rgb(gradient, double(i) / last, sky[i].r, sky[i].g, sky[i].b);
    }
    cairo_set_source(cr, gradient);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_fill(cr);
    cairo_pattern_destroy(gradient);

    cairo_move_to(cr, 0, down(0));
    cairo_line_to(cr, 0, down(120));
    cairo_curve_to(cr, 200, down(210), 420, down(40), 640, down(90));
    cairo_line_to(cr, 640, down(0));
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, hill.r, hill.g, hill.b, hillOpacity);
    cairo_fill(cr);
}

int pixels(double points, double scale) {
    // Rounds to whole pixels and never goes below one: 640 points at scale 1.5 gives 960, and 400
    // points at 0.001 rounds to 0 and becomes 1.
    return std::max(1, int(std::lround(points * scale)));
}

} // namespace

const platform::media::Picture& wallpaper(double scale) {
    // Written as a negation so that NaN, which fails every comparison, is refused too.
    if (!(scale > 0 && scale <= maxScale)) {
        throw std::invalid_argument("wallpaper scale must be above 0 and at most 4");
    }
    static std::mutex lock;
    static std::map<double, platform::media::Picture> drawn;
    const std::lock_guard guard(lock);
    auto found = drawn.find(scale);
    if (found == drawn.end()) {
        auto picture = platform::media::Picture::drawn(pixels(wallpaperSize.width, scale),
                                                       pixels(wallpaperSize.height, scale),
                                                       [scale](cairo_t* cr) { drawWallpaper(cr, scale); });
        found = drawn.emplace(scale, std::move(picture)).first;
    }
    return found->second;
}

} // namespace corvelane::DemoArt
