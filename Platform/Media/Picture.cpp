/*
 * Implements Picture's construction and its bridge to Cairo. Pixels live in a vector that Cairo
 * surfaces wrap in place: drawn makes a zeroed picture, lets a callback paint into a surface over
 * its pixels and returns it, and fromSurface copies another surface by painting it that way.
 */
#include "Platform/Media/Picture.hpp"

namespace platform::media {

Picture::Picture(int width, int height) {
    // Sizes below 1 leave width, height and pixels empty, which isEmpty reports.
    if (width < 1 || height < 1) {
        return;
    }
    width_ = width;
    height_ = height;
    // All-zero words are transparent black in premultiplied ARGB32; the size_t product avoids int
    // overflow.
    pixels_.assign(std::size_t(width) * std::size_t(height), 0);
}

Picture Picture::drawn(int width, int height, const std::function<void(cairo_t*)>& draw) {
    Picture picture(width, height);
    if (const auto target = picture.surface()) {
        cairo_t* cr = cairo_create(target.get());
        draw(cr);
        cairo_destroy(cr);
        // Flushing makes Cairo finish its drawing into pixels_ before the picture is returned.
        cairo_surface_flush(target.get());
    }
    return picture;
}

std::optional<Picture> Picture::fromSurface(cairo_surface_t* surface) {
    if (surface == nullptr || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) {
        return std::nullopt;
    }
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    return drawn(width, height, [&](cairo_t* cr) {
        // SOURCE copies the pixels, alpha included, rather than blending them over the transparent
        // start.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_paint(cr);
    });
}

SurfacePtr Picture::surface() const {
    if (isEmpty()) {
        return nullptr;
    }
    // Cairo takes a mutable pointer; a picture drawn from only reads it.
    auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(pixels_.data()));
    SurfacePtr result(
        cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, width_, height_, width_ * 4));
    if (cairo_surface_status(result.get()) != CAIRO_STATUS_SUCCESS) {
        return nullptr;
    }
    return result;
}

} // namespace platform::media
