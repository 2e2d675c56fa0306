/*
 * Decodes one still image held in memory with libavcodec and converts it to native 32-bit ARGB
 * with libswscale. It then premultiplies alpha and applies the EXIF orientation the decoder
 * reports. decodeFrame feeds the whole file as one packet and keeps the first frame.
 * decodeWithLibav checks that frame's size against the limits before allocating the Picture. Any
 * failure along the way yields no picture.
 */
#include "Platform/Media/LibavImageDecoder.hpp"

#include "Foundation/CHandle.hpp"
#include "Platform/Media/ExifOrientation.hpp"
#include "Platform/Media/LibavSupport.hpp"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <memory>
#include <string_view>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace platform::media {

namespace {

AVCodecID codecFor(PictureType type) {
    switch (type) {
    case PictureType::png:
        return AV_CODEC_ID_PNG;
    case PictureType::jpeg:
        return AV_CODEC_ID_MJPEG;
    case PictureType::tiff:
        return AV_CODEC_ID_TIFF;
    case PictureType::gif:
        return AV_CODEC_ID_GIF;
    case PictureType::bmp:
        return AV_CODEC_ID_BMP;
    case PictureType::webp:
        return AV_CODEC_ID_WEBP;
    }
    // This is reached only for a value outside the listed types, and the decoder lookup then finds
    // nothing.
    return AV_CODEC_ID_NONE;
}

// The decoder takes the whole file as one packet; a single image needs no demuxer.
base::CHandle<AVFrame, av_frame_free> decodeFrame(std::span<const std::uint8_t> bytes, PictureType type,
                                                  const PictureLimits& limits) {
    const AVCodec* codec = avcodec_find_decoder(codecFor(type));
    if (codec == nullptr || bytes.empty() ||
        bytes.size() > std::size_t(INT_MAX) - AV_INPUT_BUFFER_PADDING_SIZE) {
        return nullptr;
    }
    base::CHandle<AVCodecContext, avcodec_free_context> context(avcodec_alloc_context3(codec));
    base::CHandle<AVPacket, av_packet_free> packet(av_packet_alloc());
    base::CHandle<AVFrame, av_frame_free> frame(av_frame_alloc());
    if (!context || !packet || !frame) {
        return nullptr;
    }
    // The decoder refuses any canvas above this before allocating it; the slack covers the padding of
    // coded sizes to whole blocks, and the exact limit is checked on the result.
    context->max_pixels = limits.maxPixels + 128 * std::int64_t(limits.maxSide) + 4096;
    context->thread_count = 1;
    if (avcodec_open2(context.get(), codec, nullptr) < 0 ||
        av_new_packet(packet.get(), int(bytes.size())) < 0) {
        return nullptr;
    }
    std::memcpy(packet->data, bytes.data(), bytes.size());
    if (avcodec_send_packet(context.get(), packet.get()) < 0) {
        return nullptr;
    }
    int status = avcodec_receive_frame(context.get(), frame.get());
    // A decoder that holds the frame back is flushed with a null packet and then asked once more.
    if (status == AVERROR(EAGAIN)) {
        avcodec_send_packet(context.get(), nullptr);
        status = avcodec_receive_frame(context.get(), frame.get());
    }
    if (status < 0) {
        return nullptr;
    }
    return frame;
}

// The EXIF orientation that the JPEG decoder exports (a number, space-padded), 1 when absent.
int orientationOf(const AVFrame& frame) {
    const AVDictionaryEntry* entry = av_dict_get(frame.metadata, "Orientation", nullptr, 0);
    if (entry == nullptr) {
        return 1;
    }
    std::string_view text = entry->value;
    // find_first_not_of gives npos for an all-space value; clamping it to the size leaves the view
    // empty.
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    int value = 1;
    // Text that is not a number leaves value at 1; out-of-range numbers pass on, and
    // applyingExifOrientation leaves the picture as it is for them.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

void premultiply(Picture& picture) {
    for (auto& p : picture.pixels()) {
        const std::uint32_t a = alphaOf(p);
        if (a == 255) {
            continue;
        }
        // This rounds to nearest: red 200 at alpha 128 gives (25600 + 127) / 255 = 100.
        const auto scale = [a](std::uint32_t c) { return (c * a + 127) / 255; };
        p = argb(a, scale(redOf(p)), scale(greenOf(p)), scale(blueOf(p)));
    }
}

} // namespace

std::optional<Picture> decodeWithLibav(std::span<const std::uint8_t> bytes, PictureType type,
                                       const PictureLimits& limits) {
    quietLibavLogging();
    const auto frame = decodeFrame(bytes, type, limits);
    if (!frame) {
        return std::nullopt;
    }
    const int width = frame->width;
    const int height = frame->height;
    // These are the exact limits, checked before any buffer of the decoded size is allocated here.
    if (width < 1 || height < 1 || width > limits.maxSide || height > limits.maxSide ||
        std::int64_t(width) * height > limits.maxPixels) {
        return std::nullopt;
    }
    base::CHandle<SwsContext, sws_freeContext> scaler(
        sws_getContext(width, height, AVPixelFormat(frame->format), width, height, AV_PIX_FMT_RGB32,
                       SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr));
    if (!scaler) {
        return std::nullopt;
    }
    Picture picture(width, height);
    std::uint8_t* destination[4] = {reinterpret_cast<std::uint8_t*>(picture.pixels().data()), nullptr,
                                    nullptr, nullptr};
    // The destination rows are packed, 4 bytes per pixel with no gap.
    const int destinationStride[4] = {width * 4, 0, 0, 0};
    // sws_scale returns the number of output rows written; any other count is taken as a failure.
    if (sws_scale(scaler.get(), frame->data, frame->linesize, 0, height, destination, destinationStride) !=
        height) {
        return std::nullopt;
    }
    premultiply(picture);
    // The orientation is read from the frame's metadata, and the turn is applied to the
    // premultiplied picture.
    return applyingExifOrientation(std::move(picture), orientationOf(*frame));
}

} // namespace platform::media
