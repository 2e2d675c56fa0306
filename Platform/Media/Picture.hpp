#pragma once

#include "Foundation/CHandle.hpp"

#include <cairo.h>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace platform::media {

using SurfacePtr = base::CHandle<cairo_surface_t, cairo_surface_destroy>;

// A bitmap in Cairo's ARGB32 layout: one native-endian 32-bit word per pixel, alpha in the top
// byte, colour premultiplied by alpha, rows packed without padding. Cairo draws it without a copy.
class Picture {
public:
    // A transparent picture; a width or height below 1 gives an empty one.
    Picture(int width, int height);
    Picture() = default;

    // A picture of the given size drawn by `draw` on a transparent start.
    static Picture drawn(int width, int height, const std::function<void(cairo_t*)>& draw);
    // A copy of an image surface's pixels in any of Cairo's formats; none for other surfaces.
    static std::optional<Picture> fromSurface(cairo_surface_t* surface);

    int width() const { return width_; }
    int height() const { return height_; }
    bool isEmpty() const { return width_ == 0 || height_ == 0; }

    std::uint32_t pixel(int x, int y) const { return pixels_[std::size_t(y) * std::size_t(width_) + x]; }
    // Views into the picture; not offered on a temporary, whose pixels would be gone at once.
    std::span<const std::uint32_t> pixels() const& { return pixels_; }
    std::span<std::uint32_t> pixels() & { return pixels_; }
    std::span<const std::uint32_t> pixels() && = delete;
    std::span<const std::uint32_t> row(int y) const& {
        return std::span(pixels_).subspan(std::size_t(y) * std::size_t(width_), std::size_t(width_));
    }
    std::span<std::uint32_t> row(int y) & {
        return std::span(pixels_).subspan(std::size_t(y) * std::size_t(width_), std::size_t(width_));
    }
    std::span<const std::uint32_t> row(int y) && = delete;

    // An image surface over this picture's own pixels, for drawing it with Cairo or drawing into
    // it. It is valid while the picture lives and keeps its size; none for an empty picture.
    SurfacePtr surface() const;

    friend bool operator==(const Picture&, const Picture&) = default;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

// Packs premultiplied 8-bit channels into one ARGB32 pixel.
constexpr std::uint32_t argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return a << 24 | r << 16 | g << 8 | b;
}
constexpr std::uint32_t alphaOf(std::uint32_t p) {
    return p >> 24;
}
constexpr std::uint32_t redOf(std::uint32_t p) {
    return (p >> 16) & 0xFF;
}
constexpr std::uint32_t greenOf(std::uint32_t p) {
    return (p >> 8) & 0xFF;
}
constexpr std::uint32_t blueOf(std::uint32_t p) {
    return p & 0xFF;
}

} // namespace platform::media
