/*
 * Renders a root view into pixels without a window. The constructor wraps the root in window
 * chrome when asked, sets the colour scheme and proposes a size to the inherited ViewHost.
 * render() lays out through update(), then draws into a new ARGB32 Cairo surface at the chosen
 * device scale and hands that surface to an Image. The Image owns the surface, reads single pixels
 * back as straight-alpha colour and writes PNG files.
 */
#include "Platform/UI/OffscreenHost.hpp"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <utility>

namespace platform::ui {

Image::Image(cairo_surface_t* surface, double scale) : surface_(surface), scale_(scale) {}

Image::~Image() {
    if (surface_) {
        cairo_surface_destroy(surface_);
    }
}

// Taking the pointer and nulling the source means a surface is destroyed by one Image only; the
// moved-from Image holds null.
Image::Image(Image&& other) noexcept
    : surface_(std::exchange(other.surface_, nullptr)), scale_(other.scale_) {}

Image& Image::operator=(Image&& other) noexcept {
    if (this != &other) {
        if (surface_) {
            cairo_surface_destroy(surface_);
        }
        surface_ = std::exchange(other.surface_, nullptr);
        scale_ = other.scale_;
    }
    return *this;
}

int Image::pixelWidth() const {
    return cairo_image_surface_get_width(surface_);
}
int Image::pixelHeight() const {
    return cairo_image_surface_get_height(surface_);
}

RGBA Image::colorAt(Point p) const {
    // Points become pixels through the scale: at scale 2, point (3.7, 1.2) reads pixel (7, 2).
    const int x = static_cast<int>(std::floor(p.x * scale_)), y = static_cast<int>(std::floor(p.y * scale_));
    if (x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) {
        return {};
    }
    // The flush makes pending drawing visible in the raw data before it is read.
    cairo_surface_flush(surface_);
    const unsigned char* px =
        cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_) + x * 4;
    const double a = px[3] / 255.0;
    if (a <= 0) {
        return {};
    }
    // Bytes are read as blue, green, red, alpha, the order of Cairo's native-endian ARGB32 word on
    // a little-endian host; dividing by alpha undoes premultiplication, so red byte 128 at alpha
    // byte 128 gives red 1.0 at alpha about 0.5.
    return {px[2] / 255.0 / a, px[1] / 255.0 / a, px[0] / 255.0 / a, a};
}

bool Image::writePNG(const std::string& path) const {
    return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

namespace {

std::function<View()> framed(std::function<View()> root, const std::optional<WindowFrame>& window) {
    if (!window) {
        return root;
    }
    // The frame is copied into the lambda, and each call builds the chrome around a fresh root
    // view.
    return [root = std::move(root), frame = *window] { return WindowChrome(frame, root()); };
}

} // namespace

OffscreenHost::OffscreenHost(std::function<View()> root, Options options)
    : ViewHost(framed(std::move(root), options.window)), options_(std::move(options)) {
    setColorScheme(options_.colorScheme);
    // A frame without full-size content puts a title bar above the content, so a fixed content
    // size of 400×300 becomes a proposal 400 wide and 300 plus titleBarHeight tall.
    const double chrome =
        options_.window && !options_.window->fullSizeContent ? WindowFrame::titleBarHeight : 0;
    if (options_.size) {
        options_.size->height += chrome;
        setProposal(options_.size->width, options_.size->height);
    } else {
        setProposal(options_.width, std::nullopt);
    }
}

Image OffscreenHost::render() {
    const Size fitting = update();
    const Size size = options_.size ? *options_.size : fitting;
    const double scale = std::max(options_.scale, 0.01);
    // Rounding up keeps partial pixels, and the 1e-6 slack stops float noise from adding a column:
    // 100.5 points at scale 2 gives 201 pixels, while 100.0000001 gives 200.
    const int w = std::max(1, static_cast<int>(std::ceil(size.width * scale - 1e-6)));
    const int h = std::max(1, static_cast<int>(std::ceil(size.height * scale - 1e-6)));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // The device scale lets draw() work in points on a pixel surface.
    cairo_surface_set_device_scale(surface, scale, scale);
    cairo_t* cr = cairo_create(surface);
    draw(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return Image(surface, scale);
}

bool OffscreenHost::writePNG(const std::string& path) {
    // Each call lays out and renders anew, and the image is freed once it is written.
    return render().writePNG(path);
}

} // namespace platform::ui
