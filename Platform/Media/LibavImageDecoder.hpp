#pragma once

#include "Platform/Media/PictureFile.hpp"

namespace platform::media {

// Decodes one still image of a type that libavcodec knows (everything but PNG here), converted to
// premultiplied ARGB32. Absent on any failure or when the image is beyond the limits.
std::optional<Picture> decodeWithLibav(std::span<const std::uint8_t> bytes, PictureType type,
                                       const PictureLimits& limits);

} // namespace platform::media
