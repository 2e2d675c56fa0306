/*
 * Draws the built-in desktop picture with cairo and writes it as a PNG beside the host's state
 * file. defaultFile gives the path, and installDefault writes the light picture there once at a
 * fixed size. drawDefault paints either variant at any size, for callers that draw it instead of
 * reading the file.
 */
#include "Platform/Host/DesktopPictures.hpp"

#include "Platform/Media/PictureFile.hpp"

#include <algorithm>

namespace platform::host::DesktopPictures {

namespace {

// Half the fresh Mac's display on each side: its soft gradients fill the display without a visible
// difference, at a quarter of the time to write the file.
constexpr int pictureWidth = 1280;
constexpr int pictureHeight = 720;

} // namespace

// Two layers: a linear gradient over the whole surface, then a radial glow fading to transparent
// painted on top; each pattern is destroyed once painted.
void drawDefault(cairo_t* cr, int width, int height, bool dark) {
    // The gradient axis runs from the top left to 30% across the bottom, so colour changes mostly
    // downward.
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
    // The glow reaches 0.6 of the longer side, 768 at 1280×720, from a centre 78% across and 85%
    // down.
    const double r = std::max(width, height) * 0.6;
    cairo_pattern_t* glow =
        cairo_pattern_create_radial(width * 0.78, height * 0.85, 0, width * 0.78, height * 0.85, r);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1.0, 0.78, 0.55, dark ? 0.35 : 0.55);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1.0, 0.78, 0.55, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
}

// If absolute fails it yields an empty path, and the result becomes the relative path Desktop
// Pictures/Sky.png.
std::filesystem::path defaultFile(const std::filesystem::path& stateFile) {
    std::error_code error;
    const auto folder = std::filesystem::absolute(stateFile, error).parent_path();
    return folder / "Desktop Pictures" / "Sky.png";
}

bool installDefault(const std::filesystem::path& file) {
    std::error_code error;
    // symlink_status also counts a dangling symlink as present, so nothing already at the path is
    // ever overwritten.
    if (std::filesystem::exists(std::filesystem::symlink_status(file, error))) {
        return true;
    }
    // A failure here is ignored and surfaces as writePNG failing.
    std::filesystem::create_directories(file.parent_path(), error);
    const auto picture = media::Picture::drawn(pictureWidth, pictureHeight, [](cairo_t* cr) {
        drawDefault(cr, pictureWidth, pictureHeight, false);
    });
    return media::writePNG(picture, file);
}

} // namespace platform::host::DesktopPictures
