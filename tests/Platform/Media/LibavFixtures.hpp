#pragma once

// Test-side encoders: still images in the other file types, made with libavcodec's own encoders,
// and a reader that lists a movie's video packets.

#include "Platform/Media/Picture.hpp"

#include <cstdint>
#include <filesystem>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace platform::media::testkit {

// The picture (opaque or straight alpha as the pixel format allows) encoded as one still image.
std::vector<std::uint8_t> encodeStill(const Picture& picture, const char* encoder, AVPixelFormat format);

struct MovieSummary {
    unsigned streams = 0;
    AVCodecID codec = AV_CODEC_ID_NONE;
    int timeBaseNum = 0;
    int timeBaseDen = 0;
    int width = 0;
    int height = 0;
    std::vector<std::int64_t> pts; // of the video packets, in stream time base, ascending
    int keyFrames = 0;
    // The first frame decoded and converted to RGB as its colour tags say, as a player would.
    Picture firstFrame;
};

// Reads the movie back with libavformat; streams 0 when it cannot be opened.
MovieSummary readMovie(const std::filesystem::path& file);

} // namespace platform::media::testkit
