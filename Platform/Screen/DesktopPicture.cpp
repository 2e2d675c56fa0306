#include "Platform/Screen/DesktopPicture.hpp"

#include "Platform/Media/PictureFile.hpp"
#include "Platform/Media/Scaling.hpp"

#include <sys/stat.h>

namespace platform::screen {

namespace {

// One entry per display and appearance is plenty.
constexpr std::size_t capacity = 4;

std::string fileSignature(const std::string& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        return "missing";
    }
    return std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) + "." +
           std::to_string(info.st_size) + "." + std::to_string(info.st_ino);
}

void drawDefault(cairo_t* cr, int width, int height, ui::ColorScheme scheme) {
    const bool dark = scheme == ui::ColorScheme::dark;
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, width * 0.3, height);
    if (dark) {
        cairo_pattern_add_color_stop_rgb(sky, 0, 0.07, 0.09, 0.24);
        cairo_pattern_add_color_stop_rgb(sky, 1, 0.27, 0.10, 0.32);
    } else {
        cairo_pattern_add_color_stop_rgb(sky, 0, 0.47, 0.66, 0.94);
        cairo_pattern_add_color_stop_rgb(sky, 1, 0.84, 0.60, 0.86);
    }
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    const double r = std::max(width, height) * 0.6;
    cairo_pattern_t* glow =
        cairo_pattern_create_radial(width * 0.78, height * 0.85, 0, width * 0.78, height * 0.85, r);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1.0, 0.78, 0.55, dark ? 0.35 : 0.55);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1.0, 0.78, 0.55, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
}

} // namespace

cairo_surface_t* DesktopPicture::surface(const std::optional<std::string>& file, int width, int height,
                                         ui::ColorScheme scheme) {
    std::string key = std::to_string(width) + "x" + std::to_string(height) + ":";
    key += file ? *file + ":" + fileSignature(*file)
                : std::string(scheme == ui::ColorScheme::dark ? "dark" : "light");
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->key == key) {
            entries_.splice(entries_.begin(), entries_, it);
            return entries_.front().surface.get();
        }
    }

    media::SurfacePtr target(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    cairo_t* cr = cairo_create(target.get());
    const auto picture = file ? media::loadPicture(*file) : std::nullopt;
    if (picture && !picture->isEmpty()) {
        const auto place =
            media::aspectFill({static_cast<double>(picture->width()), static_cast<double>(picture->height())},
                              base::Rect(0, 0, width, height));
        const auto source = picture->surface();
        cairo_translate(cr, place.minX(), place.minY());
        cairo_scale(cr, place.width() / picture->width(), place.height() / picture->height());
        cairo_set_source_surface(cr, source.get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
    } else {
        drawDefault(cr, width, height, scheme);
    }
    cairo_destroy(cr);
    cairo_surface_flush(target.get());

    entries_.push_front({std::move(key), std::move(target)});
    if (entries_.size() > capacity) {
        entries_.pop_back();
    }
    return entries_.front().surface.get();
}

} // namespace platform::screen
