/*
 * Encodes premultiplied ARGB pictures into an H.264 track inside a QuickTime container, using
 * libavformat, libavcodec and libswscale. The constructor validates the settings, builds the
 * muxer, stream, encoder, frame, packet and colour converter held in State, and writes the header.
 * append converts each picture to YUV 4:2:0, stamps it in 1/600 s ticks, sends it to the encoder
 * and drains any ready packets into the file. finish flushes the encoder with a null frame, writes
 * the trailer and closes the file, while cancel closes the file and deletes it. Phase in State
 * makes later append and finish calls throw once either has ended the movie.
 */
#include "Platform/Media/MovieWriter.hpp"

#include "Foundation/CHandle.hpp"
#include "Platform/Media/LibavSupport.hpp"

#include <cmath>
#include <limits>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace platform::media {

namespace {

// Upper bound for either movie side. validate also demands even sides, which the 4:2:0 chroma
// planes need.
constexpr int maxSide = 8192;

// Deleter for the format handle: it closes the output file if it is still open, then frees the
// context. avio_closep nulls pb, so a file that finish or cancel already closed is not closed
// twice.
void closeFormat(AVFormatContext* format) {
    avio_closep(&format->pb);
    avformat_free_context(format);
}

// A negative libav status becomes a MovieError carrying the step's name and libav's text; zero and
// positive statuses pass.
void check(int status, const char* what) {
    if (status < 0) {
        throw MovieError(std::string(what) + ": " + libavErrorText(status));
    }
}

void validate(const MovieSettings& s) {
    // Example: 1920 passes; 1081 fails as odd, 0 fails as below 2, and 8194 fails as above
    // maxSide.
    const auto side = [](int v) { return v >= 2 && v <= maxSide && v % 2 == 0; };
    if (!side(s.width) || !side(s.height)) {
        throw MovieError("The movie size " + std::to_string(s.width) + " × " + std::to_string(s.height) +
                         " must be even and 2 to " + std::to_string(maxSide) + " pixels on each side");
    }
    if (s.averageBitRate <= 0 || s.maxKeyFrameInterval < 1 || s.framesPerSecond < 1) {
        throw MovieError("The movie's bit rate, key-frame interval and frame rate must be positive");
    }
}

} // namespace

// Everything the writer owns, kept out of the public header. Handles are freed in reverse order of
// declaration, so the scaler, packet, frame and encoder go before the format context and its file.
struct MovieWriter::State {
    enum class Phase { writing, finished, cancelled };

    std::filesystem::path file;
    MovieSettings settings;
    base::CHandle<AVFormatContext, closeFormat> format;
    base::CHandle<AVCodecContext, avcodec_free_context> encoder;
    base::CHandle<AVFrame, av_frame_free> frame;
    base::CHandle<AVPacket, av_packet_free> packet;
    base::CHandle<SwsContext, sws_freeContext> scaler;
    // Owned by the format context, which frees it, so it is held as a plain pointer.
    AVStream* stream = nullptr;
    Phase phase = Phase::writing;
    // pts of the last appended frame in 1/600 s ticks; -1 lets a first frame at time 0 pass the
    // rising-time check.
    std::int64_t lastPts = -1;
    int framesWritten = 0;

    // Moves every packet the encoder has ready into the file.
    void drain() {
        // Ends only on EAGAIN (the encoder wants more input) or EOF (fully flushed after finish's
        // null frame); every other negative status throws. The rescale matters if the muxer
        // adjusted the stream's time base while writing the header.
        for (;;) {
            const int status = avcodec_receive_packet(encoder.get(), packet.get());
            if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) {
                return;
            }
            check(status, "Encoding a frame failed");
            av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // The muxer takes over the packet's data and resets it, so the same packet can receive
            // the next one.
            check(av_interleaved_write_frame(format.get(), packet.get()), "Writing the movie failed");
        }
    }

    // Guards append and finish: after finish or cancel, nothing more may be encoded.
    void requireWriting() const {
        if (phase != Phase::writing) {
            throw MovieError("The movie is no longer being written");
        }
    }
};

bool MovieWriter::h264EncoderAvailable() {
    return avcodec_find_encoder(AV_CODEC_ID_H264) != nullptr;
}

MovieWriter::MovieWriter(const std::filesystem::path& file, const MovieSettings& settings)
    : state_(std::make_unique<State>()) {
    quietLibavLogging();
    // Settings are checked before any libav allocation, so a bad size throws without touching the
    // file system.
    validate(settings);
    auto& s = *state_;
    s.file = file;
    s.settings = settings;

    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (codec == nullptr) {
        throw MovieError("No H.264 encoder is available");
    }
    AVFormatContext* format = nullptr;
    // "mov" picks the QuickTime muxer by name, not by the file's extension.
    check(avformat_alloc_output_context2(&format, nullptr, "mov", nullptr),
          "The movie container is unavailable");
    s.format.reset(format);
    s.stream = avformat_new_stream(format, nullptr);
    s.encoder.reset(avcodec_alloc_context3(codec));
    s.frame.reset(av_frame_alloc());
    s.packet.reset(av_packet_alloc());
    // One check covers all four allocations; on a throw, the handles already filled free what was
    // made.
    if (s.stream == nullptr || !s.encoder || !s.frame || !s.packet) {
        throw MovieError("Out of memory while setting up the movie");
    }

    AVCodecContext& e = *s.encoder;
    e.width = settings.width;
    e.height = settings.height;
    e.pix_fmt = AV_PIX_FMT_YUV420P;
    // Encoder timestamps count 1/600 s ticks, the same unit that append computes pts in; the frame
    // rate only guides rate control.
    e.time_base = AVRational{1, timeScale};
    e.framerate = AVRational{settings.framesPerSecond, 1};
    e.bit_rate = settings.averageBitRate;
    e.gop_size = settings.maxKeyFrameInterval;
    // No reordering: frames arrive as they are captured and leave in the same order.
    e.max_b_frames = 0;
    e.colorspace = AVCOL_SPC_BT709;
    e.color_primaries = AVCOL_PRI_BT709;
    e.color_trc = AVCOL_TRC_BT709;
    e.color_range = AVCOL_RANGE_MPEG;
    // Containers that want codec setup data once in the track header need the encoder told so
    // before it is opened.
    if (format->oformat->flags & AVFMT_GLOBALHEADER) {
        e.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    // Encoders without this option ignore it.
    av_opt_set(e.priv_data, "preset", "veryfast", 0);
    check(avcodec_open2(&e, codec, nullptr), "The H.264 encoder could not be opened");
    // Copies the opened encoder's parameters, including any global header, to the track, so it
    // must follow avcodec_open2.
    check(avcodec_parameters_from_context(s.stream->codecpar, &e), "The movie track could not be set up");
    s.stream->time_base = e.time_base;

    s.frame->format = e.pix_fmt;
    s.frame->width = e.width;
    s.frame->height = e.height;
    // Allocates the YUV planes that sws_scale fills on each append; alignment 0 lets libav choose.
    check(av_frame_get_buffer(s.frame.get(), 0), "Out of memory for a movie frame");
    // Same size in and out, so the scaler only converts RGB32 (Cairo's native-endian ARGB) to YUV
    // 4:2:0, dropping alpha.
    s.scaler.reset(sws_getContext(e.width, e.height, AV_PIX_FMT_RGB32, e.width, e.height, e.pix_fmt,
                                  SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!s.scaler) {
        throw MovieError("The frame converter could not be set up");
    }
    // Full-range RGB into the limited-range BT.709 that the track declares, as players expect of HD.
    sws_setColorspaceDetails(s.scaler.get(), sws_getCoefficients(SWS_CS_ITU709), 1,
                             sws_getCoefficients(SWS_CS_ITU709), 0, 0, 1 << 16, 1 << 16);

    // The file is created only after everything else has succeeded, so earlier throws leave no
    // file behind.
    check(avio_open(&format->pb, file.c_str(), AVIO_FLAG_WRITE), "The movie file could not be created");
    AVDictionary* options = nullptr;
    // The muxer would otherwise pick a finer time scale of its own.
    av_dict_set(&options, "video_track_timescale", "600", 0);
    const int status = avformat_write_header(format, &options);
    av_dict_free(&options);
    if (status < 0) {
        // cancel closes and deletes the half-written file first; status is negative here, so check
        // then always throws.
        cancel();
        check(status, "The movie header could not be written");
    }
}

// Defined where State is complete, as unique_ptr requires; it frees everything but neither
// finishes nor deletes the file.
MovieWriter::~MovieWriter() = default;

void MovieWriter::append(const Picture& picture, double seconds) {
    auto& s = *state_;
    s.requireWriting();
    if (picture.width() != s.settings.width || picture.height() != s.settings.height) {
        throw MovieError("A frame of " + std::to_string(picture.width()) + " × " +
                         std::to_string(picture.height()) + " does not match the movie's " +
                         std::to_string(s.settings.width) + " × " + std::to_string(s.settings.height));
    }
    // Example: 2.5 s gives 1500 ticks. The isfinite test also refuses a seconds value that is not
    // a number, and the upper limit keeps ticks within int32.
    const double ticks = seconds * timeScale;
    if (!std::isfinite(ticks) || ticks < 0 || ticks > double(std::numeric_limits<std::int32_t>::max())) {
        throw MovieError("A frame time must be a number of seconds from 0 on");
    }
    // Rounding to the nearest tick makes 1.0 s and 1.0008 s both 600, which the next check refuses
    // for the later frame.
    const std::int64_t pts = std::llround(ticks);
    if (pts <= s.lastPts) {
        throw MovieError("Frame times must rise by at least 1/600 of a second");
    }
    // The encoder may still reference the previous frame's buffers; this gives the frame its own
    // buffers before they are overwritten.
    check(av_frame_make_writable(s.frame.get()), "Out of memory for a movie frame");
    const std::uint8_t* source[4] = {reinterpret_cast<const std::uint8_t*>(picture.pixels().data()), nullptr,
                                     nullptr, nullptr};
    // Picture rows are packed, so the stride is exactly 4 bytes per pixel.
    const int sourceStride[4] = {picture.width() * 4, 0, 0, 0};
    sws_scale(s.scaler.get(), source, sourceStride, 0, picture.height(), s.frame->data, s.frame->linesize);
    s.frame->pts = pts;
    check(avcodec_send_frame(s.encoder.get(), s.frame.get()), "Encoding a frame failed");
    s.drain();
    // lastPts and the count advance only after the frame was sent and drained, so a frame that
    // throws does not count.
    s.lastPts = pts;
    ++s.framesWritten;
}

void MovieWriter::finish() {
    auto& s = *state_;
    s.requireWriting();
    // A movie without frames would be unplayable, so the file is removed before refusing.
    if (s.framesWritten == 0) {
        cancel();
        throw MovieError("The movie has no frames");
    }
    try {
        // A null frame puts the encoder into draining mode; drain then stops at EOF once every
        // buffered packet is written.
        check(avcodec_send_frame(s.encoder.get(), nullptr), "Encoding the last frames failed");
        s.drain();
        check(av_write_trailer(s.format.get()), "Completing the movie failed");
        // Closing here reports a failed final write; afterwards pb is null, so neither the deleter
        // nor cancel closes it again.
        check(avio_closep(&s.format->pb), "Closing the movie file failed");
    } catch (const MovieError&) {
        // Any failure in the sequence removes the partial file and marks the movie cancelled
        // before the error propagates.
        cancel();
        throw;
    }
    s.phase = State::Phase::finished;
}

void MovieWriter::cancel() noexcept {
    auto& s = *state_;
    // Only the first call while writing acts; later calls, and calls after finish, return at once.
    if (s.phase != State::Phase::writing) {
        return;
    }
    s.phase = State::Phase::cancelled;
    if (s.format) {
        avio_closep(&s.format->pb);
    }
    std::error_code ignored;
    // The removal's error is dropped because cancel must not throw.
    std::filesystem::remove(s.file, ignored);
}

bool MovieWriter::isWriting() const {
    return state_->phase == State::Phase::writing;
}
int MovieWriter::framesWritten() const {
    return state_->framesWritten;
}
const MovieSettings& MovieWriter::settings() const {
    return state_->settings;
}

} // namespace platform::media
