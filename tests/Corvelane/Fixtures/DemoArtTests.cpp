#include "Corvelane/Fixtures/DemoArt.hpp"
#include "Platform/Media/PictureFile.hpp"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>
#include <string>

namespace corvelane {
namespace {

namespace media = platform::media;

struct RGB {
    double r, g, b;
};

// The sky at a depth (0 at the top edge, 1 at the bottom): three colours, evenly spaced.
RGB skyAt(double t) {
    const RGB top{43, 58, 103}, middle{200, 107, 91}, bottom{242, 184, 128};
    const RGB& a = t < 0.5 ? top : middle;
    const RGB& b = t < 0.5 ? middle : bottom;
    const double f = t < 0.5 ? t * 2 : t * 2 - 1;
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f};
}

// The hill's colour at 85 % over the sky.
RGB underHill(RGB sky) {
    const RGB hill{29, 36, 64};
    return {hill.r * 0.85 + sky.r * 0.15, hill.g * 0.85 + sky.g * 0.15, hill.b * 0.85 + sky.b * 0.15};
}

void expectColour(const media::Picture& picture, double scale, double x, double y, bool inHill) {
    SCOPED_TRACE("at " + std::to_string(x) + ", " + std::to_string(y) + " points, scale " +
                 std::to_string(scale));
    const std::uint32_t p = picture.pixel(int(x * scale), int(y * scale));
    const RGB sky = skyAt(y / 400);
    const RGB want = inHill ? underHill(sky) : sky;
    EXPECT_EQ(media::alphaOf(p), 255u);
    EXPECT_NEAR(media::redOf(p), want.r, 3);
    EXPECT_NEAR(media::greenOf(p), want.g, 3);
    EXPECT_NEAR(media::blueOf(p), want.b, 3);
}

// Points in top-left coordinates either side of the hill's outline, which rises from 120 points
// above the bottom at the left edge to about 146 near x = 153, falls through 120 at x = 312, sinks
// below 90 and ends 90 above the bottom at the right edge.
struct Sample {
    double x, y;
    bool inHill;
};
const Sample samples[] = {
    {2, 1, false},    {2, 200, false},   {2, 270, false},  {2, 290, true},
    {2, 398, true},   {153, 240, false}, {153, 268, true}, {312, 265, false},
    {312, 295, true}, {637, 300, false}, {637, 320, true}, {637, 398, true},
};

TEST(DemoArtTest, WallpaperIsTheDuskSkyWithTheDarkHillAlongTheBottom) {
    for (const double scale : {1.0, 2.0}) {
        const media::Picture& wallpaper = DemoArt::wallpaper(scale);
        ASSERT_EQ(wallpaper.width(), int(640 * scale));
        ASSERT_EQ(wallpaper.height(), int(400 * scale));
        for (const Sample& s : samples) {
            expectColour(wallpaper, scale, s.x, s.y, s.inHill);
        }
        const std::filesystem::path dir = CORVELANE_FIXTURES_ART_DIR;
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(media::writePNG(wallpaper, dir / ("wallpaper@" + std::to_string(int(scale)) + "x.png")));
    }
}

TEST(DemoArtTest, EachScaleIsDrawnOnceAndKept) {
    EXPECT_EQ(&DemoArt::wallpaper(), &DemoArt::wallpaper(1));
    EXPECT_NE(&DemoArt::wallpaper(1), &DemoArt::wallpaper(2));
}

TEST(DemoArtTest, ScalesOutsideTheUsableRangeAreRefused) {
    for (const double scale : {0.0, -1.0, 4.5, std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity()}) {
        EXPECT_THROW(DemoArt::wallpaper(scale), std::invalid_argument) << scale;
    }
}

} // namespace
} // namespace corvelane
