/*
 * Recognises picture files by their leading bytes and decodes them into Pictures: PNG goes through
 * Cairo's stream reader, every other recognised type to decodeWithLibav. It also encodes Pictures
 * back to PNG. Limits apply twice, to the byte count before sniffing and, for PNG, to the header's
 * dimensions before Cairo allocates. decodePicture turns allocation failure into an absent result,
 * so callers see only a picture or none.
 */
#include "Platform/Media/PictureFile.hpp"

#include "Foundation/AtomicFile.hpp"
#include "Platform/Media/LibavImageDecoder.hpp"

#include <cstring>
#include <string_view>

namespace platform::media {

namespace {

// False when fewer than at + magic.size() bytes are present, so short inputs are never read past
// their end.
bool startsWith(std::span<const std::uint8_t> bytes, std::string_view magic, std::size_t at = 0) {
    return bytes.size() >= at + magic.size() &&
           std::memcmp(bytes.data() + at, magic.data(), magic.size()) == 0;
}

std::uint32_t bigEndian32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 |
           std::uint32_t(bytes[at + 2]) << 8 | std::uint32_t(bytes[at + 3]);
}

struct ReadCursor {
    std::span<const std::uint8_t> bytes;
    std::size_t offset = 0;
};

// Cairo's read callback: it serves bytes in order from the span and fails any read that would run
// past the end. Cairo then gives an error surface, which fromSurface rejects.
cairo_status_t readFromCursor(void* closure, unsigned char* data, unsigned int length) {
    auto& cursor = *static_cast<ReadCursor*>(closure);
    // Written as a subtraction so that offset + length cannot overflow; offset never exceeds the
    // size.
    if (cursor.bytes.size() - cursor.offset < length) {
        return CAIRO_STATUS_READ_ERROR;
    }
    std::memcpy(data, cursor.bytes.data() + cursor.offset, length);
    cursor.offset += length;
    return CAIRO_STATUS_SUCCESS;
}

// Cairo allocates the whole canvas that the header states, so the header is checked first.
std::optional<Picture> decodePNG(std::span<const std::uint8_t> bytes, const PictureLimits& limits) {
    // The 8-byte signature and the IHDR chunk's length field come first, so the chunk type sits at
    // byte 12 and width and height at 16 and 20.
    if (bytes.size() < 24 || !startsWith(bytes, "IHDR", 12)) {
        return std::nullopt;
    }
    const std::uint32_t width = bigEndian32(bytes, 16);
    const std::uint32_t height = bigEndian32(bytes, 20);
    if (width < 1 || height < 1 || width > std::uint32_t(limits.maxSide) ||
        height > std::uint32_t(limits.maxSide) || std::int64_t(width) * height > limits.maxPixels) {
        return std::nullopt;
    }
    ReadCursor cursor{bytes};
    SurfacePtr surface(cairo_image_surface_create_from_png_stream(readFromCursor, &cursor));
    return Picture::fromSurface(surface.get());
}

// Cairo's write callback: it appends each chunk and never reports failure.
cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

std::optional<PictureType> sniffPictureType(std::span<const std::uint8_t> bytes) {
    if (startsWith(bytes, "\x89PNG\r\n\x1a\n")) {
        return PictureType::png;
    }
    if (startsWith(bytes, "\xff\xd8\xff")) {
        return PictureType::jpeg;
    }
    // A string_view with an explicit length keeps the embedded zero bytes at which a plain literal
    // would end.
    if (startsWith(bytes, std::string_view("II*\0", 4)) || startsWith(bytes, std::string_view("MM\0*", 4))) {
        return PictureType::tiff;
    }
    if (startsWith(bytes, "GIF87a") || startsWith(bytes, "GIF89a")) {
        return PictureType::gif;
    }
    // Only two bytes are checked, so any input starting with BM goes on as BMP, and the decoder
    // must refuse it if it is not one.
    if (startsWith(bytes, "BM")) {
        return PictureType::bmp;
    }
    // The WebP tag follows the four-byte RIFF size, at offset 8.
    if (startsWith(bytes, "RIFF") && startsWith(bytes, "WEBP", 8)) {
        return PictureType::webp;
    }
    return std::nullopt;
}

std::optional<Picture> decodePicture(std::span<const std::uint8_t> bytes, const PictureLimits& limits) {
    // Checked before sniffing, so an oversized buffer is refused without being read.
    if (bytes.size() > limits.maxFileBytes) {
        return std::nullopt;
    }
    const auto type = sniffPictureType(bytes);
    if (!type) {
        return std::nullopt;
    }
    try {
        if (*type == PictureType::png) {
            return decodePNG(bytes, limits);
        }
        return decodeWithLibav(bytes, *type, limits);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::optional<Picture> loadPicture(const std::filesystem::path& path, const PictureLimits& limits) {
    // The read is given maxFileBytes as its cap, so an oversized file is not loaded whole.
    const auto bytes = base::readWholeFile(path, static_cast<std::size_t>(limits.maxFileBytes));
    if (!bytes) {
        return std::nullopt;
    }
    return decodePicture(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()),
                         limits);
}

std::optional<std::string> encodePNG(const Picture& picture) {
    const auto surface = picture.surface();
    if (!surface) {
        return std::nullopt;
    }
    std::string bytes;
    if (cairo_surface_write_to_png_stream(surface.get(), appendToString, &bytes) != CAIRO_STATUS_SUCCESS) {
        return std::nullopt;
    }
    return bytes;
}

bool writePNG(const Picture& picture, const std::filesystem::path& path) {
    const auto bytes = encodePNG(picture);
    // The PNG is built fully in memory first, so a failed encode never touches the existing file.
    return bytes && base::writeFileAtomically(path, *bytes);
}

} // namespace platform::media
