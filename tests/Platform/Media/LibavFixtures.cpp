/*
 * Test helpers over libav. encodeStill turns a Picture into the bytes of one encoded frame.
 * readMovie opens a file and records the stream count, the first stream's codec, time base and
 * size, every pts of that stream (sorted), the key-frame count, and the first frame decoded as a
 * Picture. Both convert pixels through swscale with point sampling, between AV_PIX_FMT_RGB32 and
 * the codec's format.
 */
#include "LibavFixtures.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace platform::media::testkit {

std::vector<std::uint8_t> encodeStill(const Picture& picture, const char* encoder, AVPixelFormat format) {
    const AVCodec* codec = avcodec_find_encoder_by_name(encoder);
    if (codec == nullptr) {
        // An encoder name libav does not know throws rather than returning empty bytes.
        throw std::runtime_error(std::string("no encoder ") + encoder);
    }
    AVCodecContext* context = avcodec_alloc_context3(codec);
    context->width = picture.width();
    context->height = picture.height();
    context->pix_fmt = format;
    // Set before avcodec_open2, which reads it.
    context->time_base = {1, 25};
    // Full-range values, as JPEG uses.
    context->color_range = AVCOL_RANGE_JPEG;
    if (avcodec_open2(context, codec, nullptr) < 0) {
        throw std::runtime_error("encoder refused the settings");
    }
    // Un-premultiply into straight RGBA so formats with alpha keep it.
    Picture straight = picture;
    for (auto& p : straight.pixels()) {
        const std::uint32_t a = alphaOf(p);
        // Alpha 0 would divide by zero, and 255 leaves the colour unchanged.
        if (a != 0 && a != 255) {
            const auto un = [a](std::uint32_t c) {
                // Rounded division, clamped to 255; e.g. a = 128, c = 64: (16320 + 64) / 128 =
                // 128.
                return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a);
            };
            p = argb(a, un(redOf(p)), un(greenOf(p)), un(blueOf(p)));
        }
    }
    AVFrame* frame = av_frame_alloc();
    frame->format = format;
    frame->width = picture.width();
    frame->height = picture.height();
    // Alignment 0 lets libav choose its own row padding.
    av_frame_get_buffer(frame, 0);
    SwsContext* scaler = sws_getContext(picture.width(), picture.height(), AV_PIX_FMT_RGB32, picture.width(),
                                        picture.height(), format, SWS_POINT, nullptr, nullptr, nullptr);
    // RGB32 is packed, so only plane 0 is used.
    const std::uint8_t* source[4] = {reinterpret_cast<const std::uint8_t*>(straight.pixels().data())};
    const int stride[4] = {picture.width() * 4};
    sws_scale(scaler, source, stride, 0, picture.height(), frame->data, frame->linesize);
    sws_freeContext(scaler);
    frame->pts = 0;
    std::vector<std::uint8_t> bytes;
    AVPacket* packet = av_packet_alloc();
    avcodec_send_frame(context, frame);
    // Sending nullptr flushes the encoder, so the loop below drains every packet it holds.
    avcodec_send_frame(context, nullptr);
    // Stops at the first non-zero result, once no packet is left.
    while (avcodec_receive_packet(context, packet) == 0) {
        bytes.insert(bytes.end(), packet->data, packet->data + packet->size);
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&context);
    return bytes;
}

namespace {

// The converter writes whole blocks of pixels, past the end of a row whose width is not a
// multiple of 16: it converts into rows padded as libav pads its own, then copies them out.
Picture firstFrameInRGB(const AVFrame& frame) {
    constexpr int rowAlignment = 64;
    std::uint8_t* rows[4] = {};
    int lineSizes[4] = {};
    const int size = av_image_get_buffer_size(AV_PIX_FMT_RGB32, frame.width, frame.height, rowAlignment);
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(size));
    av_image_fill_arrays(rows, lineSizes, buffer.data(), AV_PIX_FMT_RGB32, frame.width, frame.height,
                         rowAlignment);
    SwsContext* scaler = sws_getContext(frame.width, frame.height, AVPixelFormat(frame.format), frame.width,
                                        frame.height, AV_PIX_FMT_RGB32, SWS_POINT, nullptr, nullptr, nullptr);
    // The frame's colour matrix is used on both sides. The source is full range only when marked
    // JPEG, and the output is full range. Brightness is 0, and contrast and saturation are 1 <<
    // 16, which is 1.0 in 16.16 fixed point.
    const int* coefficients = sws_getCoefficients(frame.colorspace);
    sws_setColorspaceDetails(scaler, coefficients, frame.color_range == AVCOL_RANGE_JPEG, coefficients, 1, 0,
                             1 << 16, 1 << 16);
    sws_scale(scaler, frame.data, frame.linesize, 0, frame.height, rows, lineSizes);
    sws_freeContext(scaler);
    Picture picture(frame.width, frame.height);
    for (int y = 0; y < frame.height; ++y) {
        // lineSizes[0] may exceed width × 4 because of padding, so only width pixels are copied
        // from each row.
        const auto* row = reinterpret_cast<const std::uint32_t*>(rows[0] + std::ptrdiff_t(y) * lineSizes[0]);
        std::copy(row, row + frame.width, picture.row(y).begin());
    }
    return picture;
}

} // namespace

MovieSummary readMovie(const std::filesystem::path& file) {
    MovieSummary summary;
    AVFormatContext* format = nullptr;
    // A file that will not open returns an empty summary: no streams, no frame.
    if (avformat_open_input(&format, file.c_str(), nullptr, nullptr) < 0) {
        return summary;
    }
    avformat_find_stream_info(format, nullptr);
    summary.streams = format->nb_streams;
    // The first stream is read as the video.
    const AVStream* video = format->streams[0];
    summary.codec = video->codecpar->codec_id;
    summary.timeBaseNum = video->time_base.num;
    summary.timeBaseDen = video->time_base.den;
    summary.width = video->codecpar->width;
    summary.height = video->codecpar->height;
    const AVCodec* decoder = avcodec_find_decoder(summary.codec);
    AVCodecContext* context = avcodec_alloc_context3(decoder);
    avcodec_parameters_to_context(context, video->codecpar);
    avcodec_open2(context, decoder, nullptr);
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == 0) {
            // Only the first packet that yields a frame is decoded; after that the empty check
            // short-circuits.
            if (summary.firstFrame.isEmpty() && avcodec_send_packet(context, packet) >= 0 &&
                avcodec_receive_frame(context, frame) >= 0) {
                summary.firstFrame = firstFrameInRGB(*frame);
            }
            // Every packet of stream 0 counts, decoded or not.
            summary.pts.push_back(packet->pts);
            summary.keyFrames += (packet->flags & AV_PKT_FLAG_KEY) ? 1 : 0;
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&context);
    avformat_close_input(&format);
    // Packets arrive in decode order, which can differ from presentation order, so the times are
    // sorted.
    std::sort(summary.pts.begin(), summary.pts.end());
    return summary;
}

} // namespace platform::media::testkit
