#pragma once

#include "Platform/Media/Picture.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace platform::media {

// What a movie is encoded with. Width and height must be even (4:2:0 chroma) and 2…8192.
struct MovieSettings {
    int width = 0;
    int height = 0;
    std::int64_t averageBitRate = 0; // bits per second, above 0
    int maxKeyFrameInterval = 0;     // frames, at least 1
    int framesPerSecond = 0;         // the expected rate, for rate control only; at least 1
};

class MovieError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes one H.264 video track into a QuickTime (.mov) file whose time scale is 600 per second.
// Frames are pictures of exactly the movie's size with presentation times in seconds; pixels that
// are not opaque come out as if laid over black. Every failure throws MovieError.
//
// An unfinished movie is unplayable: end it with finish() or cancel(). The destructor only frees
// memory and closes the file.
class MovieWriter {
public:
    static constexpr int timeScale = 600;

    // Whether libavcodec offers an H.264 encoder at all.
    static bool h264EncoderAvailable();

    // Creates (or replaces) the file and readies the encoder.
    MovieWriter(const std::filesystem::path& file, const MovieSettings& settings);
    ~MovieWriter();
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    // Encodes a frame shown from `seconds` on; times must rise by at least one 1/600 tick.
    void append(const Picture& frame, double seconds);
    // Flushes the encoder and completes the file. A movie without frames is removed and refused.
    void finish();
    // Stops and removes the file; nothing after it. Never throws.
    void cancel() noexcept;

    bool isWriting() const;
    int framesWritten() const;
    const MovieSettings& settings() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace platform::media
