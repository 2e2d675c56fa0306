#pragma once

#include "Platform/Media/Picture.hpp"
#include "Platform/UI/Color.hpp"

#include <cstdint>
#include <filesystem>
#include <list>
#include <optional>
#include <string>

namespace platform::screen {

// The desktop pictures of the displays, each read once and kept at its display's pixel size: the
// host's picture file filling the display (aspect-fill, centred), or the emulated Mac's own
// picture when there is none or it cannot be read.
class DesktopPicture {
public:
    // An image surface of exactly width × height pixels, owned by this object; valid until the
    // next call.
    cairo_surface_t* surface(const std::optional<std::string>& file, int width, int height,
                             ui::ColorScheme scheme);

private:
    struct Entry {
        std::string key;
        media::SurfacePtr surface;
    };
    std::list<Entry> entries_; // most recently used first
};

} // namespace platform::screen
