#pragma once

#include "Platform/UI/ViewHost.hpp"
#include "Platform/UI/WindowFrame.hpp"

#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace platform::ui {

// A rendered picture: a Cairo image surface in pixels, with its scale (pixels per point).
class Image {
public:
    Image(cairo_surface_t* surface, double scale);
    ~Image();
    Image(Image&& other) noexcept;
    Image& operator=(Image&& other) noexcept;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    int pixelWidth() const;
    int pixelHeight() const;
    double scale() const { return scale_; }
    // The straight-alpha colour of the pixel under a point.
    RGBA colorAt(Point p) const;
    bool writePNG(const std::string& path) const;
    cairo_surface_t* surface() const { return surface_; }

private:
    cairo_surface_t* surface_;
    double scale_;
};

// Renders a root view off-screen: at its fitting size for a proposed width, or at a given size,
// in light or dark, at a chosen scale, optionally inside a window frame, to an image or a PNG
// file. Open pop-ups and menus are drawn into the image above the tree.
class OffscreenHost : public ViewHost {
public:
    struct Options {
        std::optional<double> width = std::nullopt;
        std::optional<Size> size = std::nullopt; // wins over width
        double scale = 2;
        ColorScheme colorScheme = ColorScheme::light;
        // A drawn window frame around the content; `size` and `width` then give the content's.
        std::optional<WindowFrame> window = std::nullopt;
    };

    OffscreenHost(std::function<View()> root, Options options);

    Image render();
    bool writePNG(const std::string& path);

private:
    Options options_;
};

} // namespace platform::ui
