/*
 * Checks dimmed, which lays black at a given opacity over a premultiplied picture. Also checks
 * averageColor, which averages colour weighted by alpha.
 */
#include "Platform/Media/Tone.hpp"

#include <gtest/gtest.h>
#include <limits>

using namespace platform::media;

TEST(Tone, DimmingLaysBlackOverEveryPixel) {
    Picture picture(2, 1);
    picture.row(0)[0] = argb(255, 255, 200, 100);
    picture.row(0)[1] = 0;
    // At 0.25 the colour channels keep 0.75, so 255, 200, 100 become 191.25, 150, 75 and alpha 255
    // stays.
    const Picture dim = dimmed(picture, 0.25);
    EXPECT_EQ(alphaOf(dim.pixel(0, 0)), 255u);
    EXPECT_NEAR(double(redOf(dim.pixel(0, 0))), 191.25, 1);
    EXPECT_NEAR(double(greenOf(dim.pixel(0, 0))), 150, 1);
    EXPECT_NEAR(double(blueOf(dim.pixel(0, 0))), 75, 1);
    // A clear pixel becomes black at the dimming's opacity.
    EXPECT_NEAR(double(alphaOf(dim.pixel(1, 0))), 63.75, 1);
    EXPECT_EQ(dim.pixel(1, 0) & 0xFFFFFF, 0u);

    // Zero and NaN opacity leave the picture unchanged; 3 acts as full opacity, making both pixels
    // opaque black.
    EXPECT_EQ(dimmed(picture, 0), picture);
    EXPECT_EQ(dimmed(picture, std::numeric_limits<double>::quiet_NaN()), picture);
    EXPECT_EQ(dimmed(picture, 3).pixel(0, 0), argb(255, 0, 0, 0));
    EXPECT_EQ(dimmed(picture, 3).pixel(1, 0), argb(255, 0, 0, 0));
}

TEST(Tone, AverageColourWeighsByCoverage) {
    Picture picture(4, 1);
    picture.row(0)[0] = argb(255, 255, 0, 0);
    picture.row(0)[1] = argb(255, 0, 0, 255);
    picture.row(0)[2] = argb(128, 128, 0, 0); // half-covered red
    picture.row(0)[3] = 0;
    const auto average = averageColor(picture);
    ASSERT_TRUE(average);
    // Channels sum premultiplied values and divide by the total alpha of 638, so red is 383 / 638.
    // Alpha averages over all four pixels, the clear one included.
    EXPECT_NEAR(average->red, (255 + 128) / (255.0 + 255 + 128), 1e-9);
    EXPECT_NEAR(average->blue, 255 / (255.0 + 255 + 128), 1e-9);
    EXPECT_EQ(average->green, 0);
    EXPECT_NEAR(average->alpha, (255.0 + 255 + 128) / (4 * 255.0), 1e-9);

    EXPECT_FALSE(averageColor(Picture()));
    // An empty picture has no average, while an all-clear one averages to alpha 0.
    EXPECT_EQ(averageColor(Picture(3, 3))->alpha, 0);
}
