/*
 * Keeps a small most-recently-used list of rendered desktop surfaces, keyed by pixel size and by
 * either the picture file plus its stat signature or the appearance. A hit moves its entry to the
 * front. A miss renders, pushes the new entry to the front and drops the oldest past four.
 */
#include "Platform/Screen/DesktopPicture.hpp"

#include "Platform/Host/DesktopPictures.hpp"
#include "Platform/Media/PictureFile.hpp"
#include "Platform/Media/Scaling.hpp"

#include <sys/stat.h>

namespace platform::screen {

namespace {

// One entry per display and appearance is plenty.
constexpr std::size_t capacity = 4;

// Changes when the file is modified, resized or replaced by another inode, so an edited picture is
// rendered again.
std::string fileSignature(const std::string& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        return "missing";
    }
    return std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) + "." +
           std::to_string(info.st_size) + "." + std::to_string(info.st_ino);
}

} // namespace

cairo_surface_t* DesktopPicture::surface(const std::optional<std::string>& file, int width, int height,
                                         ui::ColorScheme scheme) {
    std::string key = std::to_string(width) + "x" + std::to_string(height) + ":";
    // With no file, the key carries the scheme, because the default picture differs by appearance.
    // With a file, the scheme plays no part.
    key += file ? *file + ":" + fileSignature(*file)
                : std::string(scheme == ui::ColorScheme::dark ? "dark" : "light");
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->key == key) {
            // splice moves the entry to the front without copying it or its surface.
            entries_.splice(entries_.begin(), entries_, it);
            return entries_.front().surface.get();
        }
    }

    // RGB24 has no alpha, since the desktop is painted fully opaque.
    media::SurfacePtr target(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    cairo_t* cr = cairo_create(target.get());
    const auto picture = file ? media::loadPicture(*file) : std::nullopt;
    // A file that cannot be loaded, or an empty picture, falls back to the default drawing.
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
        host::DesktopPictures::drawDefault(cr, width, height, scheme == ui::ColorScheme::dark);
    }
    cairo_destroy(cr);
    cairo_surface_flush(target.get());

    entries_.push_front({std::move(key), std::move(target)});
    // The capacity check runs after inserting, so a fifth distinct key evicts the least recently
    // used one, whose surface is then freed.
    if (entries_.size() > capacity) {
        entries_.pop_back();
    }
    return entries_.front().surface.get();
}

} // namespace platform::screen
