#pragma once

#include "Platform/Media/Picture.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform::media {

// Bounds on what a picture file may make us allocate, so a small hostile file that claims a huge
// canvas (a decompression bomb) is refused before any decoding.
struct PictureLimits {
    std::uintmax_t maxFileBytes = 128u << 20;
    int maxSide = 16384;
    std::int64_t maxPixels = 64'000'000;
};

// The still-image types a picture file may hold, told apart by their first bytes.
enum class PictureType { png, jpeg, tiff, gif, bmp, webp };

std::optional<PictureType> sniffPictureType(std::span<const std::uint8_t> bytes);

// File-name extensions of those types, for a file chooser that offers pictures. Loading itself goes
// by content, never by name.
inline constexpr std::array<std::string_view, 8> pictureFileExtensions = {"png",  "jpg", "jpeg", "tif",
                                                                          "tiff", "gif", "bmp",  "webp"};

// The first image in `bytes` (PNG through Cairo, the others through libavcodec). Absent for an
// unknown type, a damaged or truncated file, or one beyond the limits; it never throws.
std::optional<Picture> decodePicture(std::span<const std::uint8_t> bytes, const PictureLimits& limits = {});
// As decodePicture, from a regular file; absent when it is missing, a folder or too large.
std::optional<Picture> loadPicture(const std::filesystem::path& path, const PictureLimits& limits = {});

// The picture as PNG bytes; absent for an empty picture or when encoding fails.
std::optional<std::string> encodePNG(const Picture& picture);
// Writes PNG bytes atomically (the previous file stays whole when this fails).
bool writePNG(const Picture& picture, const std::filesystem::path& path);

} // namespace platform::media
