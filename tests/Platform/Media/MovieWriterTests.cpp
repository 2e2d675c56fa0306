/*
 * Drives MovieWriter end to end. Each test builds settings, appends cairo-drawn frames with
 * capture times in seconds, then calls finish or cancel. It reads the file back through
 * testkit::readMovie and checks the stream, its tick-based timestamps, key-frame spacing and
 * decoded colours. After finish or cancel, append throws MovieError, and so does a second finish.
 * Sides must be even, frames must match the settings' size, and times must be finite, non-negative
 * and rise by at least one 1/600 s tick.
 */
#include "LibavFixtures.hpp"
#include "Platform/Media/MovieWriter.hpp"
#include "Support/TempDir.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <tuple>

using namespace platform::media;

namespace {

// Bit rate grows with area at 8 bits per pixel, so 96 × 64 asks for 49152. The key-frame interval
// of 5 is what the key-frame count check relies on.
MovieSettings settings(int width, int height) {
    return {.width = width,
            .height = height,
            .averageBitRate = std::int64_t(width) * height * 8,
            .maxKeyFrameInterval = 5,
            .framesPerSecond = 10};
}

// A moving bar so the encoder has real motion to code.
Picture frame(int width, int height, int index) {
    // The backdrop 0.1, 0.2, 0.4 comes to about 26, 51, 102 in 8-bit channels, and the bar 1, 0.8,
    // 0.2 comes to 255, 204, 51. The bar starts at x = index × 4 and is 12 wide, so frame 0 covers
    // x 0 to 11.
    return Picture::drawn(width, height, [&](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0.1, 0.2, 0.4);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 1, 0.8, 0.2);
        cairo_rectangle(cr, index * 4, 10, 12, height - 20);
        cairo_fill(cr);
    });
}

} // namespace

TEST(MovieWriter, InstalledLibavcodecHasAnH264Encoder) {
    EXPECT_TRUE(MovieWriter::h264EncoderAvailable());
}

TEST(MovieWriter, WritesAPlayableH264MovieWithTimeScale600) {
    corvelane::testkit::TempDir dir;
    const auto file = dir / "raw.mov";
    MovieWriter writer(file, settings(96, 64));
    // Uneven gaps, as a capture timer gives them.
    const double times[] = {0, 0.1, 0.2, 0.35, 0.4, 0.5, 0.61, 0.7, 0.8, 0.9, 1.0, 1.1};
    for (int i = 0; i < 12; ++i) {
        writer.append(frame(96, 64, i), times[i]);
    }
    EXPECT_EQ(writer.framesWritten(), 12);
    writer.finish();
    EXPECT_FALSE(writer.isWriting());

    const auto movie = testkit::readMovie(file);
    EXPECT_EQ(movie.streams, 1u);
    EXPECT_EQ(movie.codec, AV_CODEC_ID_H264);
    EXPECT_EQ(movie.timeBaseNum, 1);
    EXPECT_EQ(movie.timeBaseDen, 600);
    EXPECT_EQ(movie.width, 96);
    EXPECT_EQ(movie.height, 64);
    std::vector<std::int64_t> expected;
    // Each time becomes ticks of 1/600 s by rounding, so 0.35 gives 210 and 0.61 gives 366.
    for (const double t : times) {
        expected.push_back(std::llround(t * 600));
    }
    EXPECT_EQ(movie.pts, expected);
    // At most 5 frames between key frames over 12 frames.
    EXPECT_GE(movie.keyFrames, 3);
    // Colours survive the trip through 4:2:0 (no swapped channels, no range or matrix mix-up).
    ASSERT_EQ(movie.firstFrame.width(), 96);
    // Point (70, 32) lies right of frame 0's bar and shows the backdrop, while (5, 32) lies inside
    // the bar. The tolerance of 6 allows for chroma subsampling and rounding.
    for (const auto& [x, y, r, g, b] : {std::tuple{70, 32, 26, 51, 102}, std::tuple{5, 32, 255, 204, 51}}) {
        const auto p = movie.firstFrame.pixel(x, y);
        EXPECT_NEAR(double(redOf(p)), r, 6) << x;
        EXPECT_NEAR(double(greenOf(p)), g, 6) << x;
        EXPECT_NEAR(double(blueOf(p)), b, 6) << x;
    }
}

TEST(MovieWriter, AWidthThatIsNoMultipleOfSixteenKeepsItsRightEdge) {
    corvelane::testkit::TempDir dir;
    MovieWriter writer(dir / "wide.mov", settings(1002, 64));
    // 1002 is even but not a multiple of 16, and the check at x = 1001 reads the last real column.
    writer.append(frame(1002, 64, 0), 0);
    writer.append(frame(1002, 64, 1), 0.1);
    writer.finish();

    const auto movie = testkit::readMovie(dir / "wide.mov");
    EXPECT_EQ(movie.width, 1002);
    ASSERT_EQ(movie.firstFrame.width(), 1002);
    // The last column is the backdrop, as drawn.
    const auto p = movie.firstFrame.pixel(1001, 32);
    EXPECT_NEAR(double(redOf(p)), 26, 6);
    EXPECT_NEAR(double(greenOf(p)), 51, 6);
    EXPECT_NEAR(double(blueOf(p)), 102, 6);
}

TEST(MovieWriter, RefusesBadSettingsFramesAndTimes) {
    corvelane::testkit::TempDir dir;
    for (const auto& bad : {settings(95, 64), settings(96, 63), settings(0, 64), settings(8194, 64),
                            MovieSettings{.width = 96, .height = 64}}) {
        // These are refused at construction: odd width, odd height, zero width, a width of 8194,
        // and settings that leave bit rate and frame rate unset.
        EXPECT_THROW(MovieWriter(dir / "bad.mov", bad), MovieError);
    }
    EXPECT_THROW(MovieWriter(dir / "no-folder" / "raw.mov", settings(96, 64)), MovieError);

    MovieWriter writer(dir / "raw.mov", settings(96, 64));
    EXPECT_THROW(writer.append(frame(98, 64, 0), 0), MovieError);
    EXPECT_THROW(writer.append(frame(96, 64, 0), -1), MovieError);
    EXPECT_THROW(writer.append(frame(96, 64, 0), std::numeric_limits<double>::infinity()), MovieError);
    writer.append(frame(96, 64, 0), 0.5);
    // Times must rise by a whole tick of 1/600 s.
    EXPECT_THROW(writer.append(frame(96, 64, 1), 0.5), MovieError);
    // 0.5004 s is 300.24 ticks, which rounds to tick 300, the same as the previous frame, so it is
    // no rise.
    EXPECT_THROW(writer.append(frame(96, 64, 1), 0.5004), MovieError);
    EXPECT_THROW(writer.append(frame(96, 64, 1), 0.4), MovieError);
    writer.append(frame(96, 64, 1), 0.6);
    EXPECT_EQ(writer.framesWritten(), 2);
    writer.finish();
    EXPECT_THROW(writer.append(frame(96, 64, 2), 0.7), MovieError);
    EXPECT_THROW(writer.finish(), MovieError);
    // Only the two accepted frames were written: 0.5 s and 0.6 s become ticks 300 and 360.
    EXPECT_EQ(testkit::readMovie(dir / "raw.mov").pts, (std::vector<std::int64_t>{300, 360}));
}

TEST(MovieWriter, CancelAndAnEmptyMovieLeaveNoFile) {
    corvelane::testkit::TempDir dir;
    {
        // A writer with no frames refuses to finish, and no file exists even while the writer is
        // still alive.
        MovieWriter writer(dir / "empty.mov", settings(32, 32));
        EXPECT_THROW(writer.finish(), MovieError);
        EXPECT_FALSE(std::filesystem::exists(dir / "empty.mov"));
    }
    {
        MovieWriter writer(dir / "cancelled.mov", settings(32, 32));
        writer.append(frame(32, 32, 0), 0);
        writer.cancel();
        EXPECT_FALSE(writer.isWriting());
        EXPECT_FALSE(std::filesystem::exists(dir / "cancelled.mov"));
        EXPECT_THROW(writer.append(frame(32, 32, 1), 1), MovieError);
    }
    // An old file at the path is replaced, not appended to.
    std::ofstream(dir / "old.mov") << "stale bytes";
    MovieWriter writer(dir / "old.mov", settings(32, 32));
    writer.append(frame(32, 32, 0), 0);
    writer.finish();
    // Reading back a single packet shows the file holds only the new movie.
    EXPECT_EQ(testkit::readMovie(dir / "old.mov").pts.size(), 1u);
}
