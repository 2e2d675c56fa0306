#include "DemoRig.hpp"
#include "Platform/Media/LibavFixtures.hpp"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using base::Rect;
namespace media = platform::media;

void expectColour(const media::Picture& frame, int x, int y, int r, int g, int b) {
    SCOPED_TRACE("pixel " + std::to_string(x) + ", " + std::to_string(y));
    const auto p = frame.pixel(x, y);
    EXPECT_NEAR(double(media::redOf(p)), r, 8);
    EXPECT_NEAR(double(media::greenOf(p)), g, 8);
    EXPECT_NEAR(double(media::blueOf(p)), b, 8);
}

TEST(DemoMovieTest, ASecondAtTenFramesIsAnH264MovieOfTheWindowsOverTheBackdrop) {
    testkit::DemoRig rig;
    // 160 × 120 points on a 2× screen; 382 down from the top of a screen 982 points high.
    const Rect region(100, 480, 160, 120);
    rig.windows->screenList = {{Rect(0, 0, 1512, 982), 2}};
    rig.windows->imageScale = 2;
    // The app's window covers the right half of the region.
    rig.windows->windowFrame = Rect(180, 382, 80, 120);
    rig.windows->windowColour = {1, 0.8, 0.2, 1};
    const auto recorder = rig.make(region, 10, {{0, 0, 0.5, 1}, {0.5, 0, 0, 1}});
    recorder->start();
    rig.scheduler.advance(1);
    recorder->finish("movie");

    const auto movie = media::testkit::readMovie(rig.folder() / "raw.mov");
    EXPECT_EQ(movie.streams, 1u);
    EXPECT_EQ(movie.codec, AV_CODEC_ID_H264);
    EXPECT_EQ(movie.width, 320);
    EXPECT_EQ(movie.height, 240);
    EXPECT_EQ(movie.timeBaseNum, 1);
    EXPECT_EQ(movie.timeBaseDen, 600);
    std::vector<std::int64_t> tenths;
    for (int i = 0; i <= 10; ++i) {
        tenths.push_back(60 * i);
    }
    EXPECT_EQ(movie.pts, tenths);
    EXPECT_GE(movie.keyFrames, 1);

    // The backdrop runs from dark blue at the top to dark red at the bottom; the window is on top.
    ASSERT_EQ(movie.firstFrame.width(), 320);
    expectColour(movie.firstFrame, 40, 2, 1, 0, 126);
    expectColour(movie.firstFrame, 40, 237, 126, 0, 1);
    expectColour(movie.firstFrame, 240, 120, 255, 204, 51);
    for (const char* side : {"events.json", "captions.json", "project.json"}) {
        EXPECT_TRUE(std::filesystem::exists(rig.folder() / side)) << side;
    }
}

} // namespace
} // namespace ostrel
