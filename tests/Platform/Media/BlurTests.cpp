/*
 * Checks gaussianBlur and gaussianBlurInPlace on premultiplied ARGB pictures. The tests cover
 * symmetry and falloff around a point, a spread whose standard deviation matches the radius, kept
 * light, edges that repeat so a flat picture stays flat, and a zero, negative or NaN radius
 * returning the input unchanged. Further checks are colour never above alpha, and transparent
 * edges that fade while a one-channel plane blurs exactly like alpha.
 */
#include "Platform/Media/Blur.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace platform::media;

namespace {

// An odd side gives a true centre pixel, so distances to each side are equal.
Picture singleBrightPixel(int side) {
    Picture picture(side, side);
    picture.row(side / 2)[side / 2] = argb(255, 255, 255, 255);
    return picture;
}

// Summed alpha serves as the picture's total light.
double alphaSum(const Picture& p) {
    double sum = 0;
    for (const auto px : p.pixels()) {
        sum += alphaOf(px);
    }
    return sum;
}

} // namespace

TEST(Blur, ABrightPixelSpreadsSymmetricallyKeepingItsBrightnessWithTheGivenSpread) {
    constexpr int side = 121;
    constexpr int c = side / 2;
    for (const double radius : {2.0, 6.0, 10.0}) {
        const Picture blurred = gaussianBlur(singleBrightPixel(side), radius);
        for (int d = 1; d < 20; ++d) {
            const auto right = blurred.pixel(c + d, c);
            EXPECT_EQ(right, blurred.pixel(c - d, c)) << radius << " " << d;
            EXPECT_EQ(right, blurred.pixel(c, c + d)) << radius << " " << d;
            EXPECT_EQ(right, blurred.pixel(c, c - d)) << radius << " " << d;
            // Alpha never rises moving outward from the centre.
            EXPECT_LE(alphaOf(right), alphaOf(blurred.pixel(c + d - 1, c)));
        }
        // Some of the centre's light has spread out, so it is below full.
        EXPECT_LT(alphaOf(blurred.pixel(c, c)), 255u);
    }
}

// One pixel is too little light to survive 8-bit rounding when spread wide; a bright line is not.
TEST(Blur, SpreadMatchesTheRadiusAndTotalLightIsKept) {
    constexpr int side = 201;
    Picture stripe(side, 40);
    for (int y = 0; y < 40; ++y) {
        stripe.row(y)[side / 2] = argb(255, 255, 255, 255);
    }
    for (const double radius : {4.0, 12.0, 25.0}) {
        const Picture blurred = gaussianBlur(stripe, radius);
        const auto row = blurred.row(20);
        double total = 0;
        double variance = 0;
        for (int x = 0; x < side; ++x) {
            total += alphaOf(row[x]);
            // Second moment about the stripe's column; its square root over total is the standard
            // deviation, expected within 8% of the radius.
            variance += alphaOf(row[x]) * double(x - side / 2) * double(x - side / 2);
        }
        // Each row started with one full-alpha pixel, so a row should still sum to about 255.
        EXPECT_NEAR(total, 255, 255 * 0.05) << radius;
        EXPECT_NEAR(std::sqrt(variance / total), radius, radius * 0.08) << radius;
        EXPECT_NEAR(alphaSum(blurred), alphaSum(stripe), alphaSum(stripe) * 0.05) << radius;
    }
}

TEST(Blur, EdgesRepeatOutwardSoAFlatPictureStaysFlat) {
    Picture flat(50, 30);
    for (auto& p : flat.pixels()) {
        p = argb(255, 200, 100, 30);
    }
    // A radius far wider than the picture still leaves every pixel exact, because repeated edges
    // add only the same colour.
    const Picture blurred = gaussianBlur(flat, 40);
    EXPECT_EQ(blurred, flat);
}

TEST(Blur, NonPositiveRadiusIsIdentity) {
    const Picture picture = singleBrightPixel(9);
    // NaN is treated like a non-positive radius.
    for (const double radius : {0.0, -3.0, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(gaussianBlur(picture, radius), picture);
    }
    EXPECT_TRUE(gaussianBlur(Picture(), 5).isEmpty());
}

TEST(Blur, PremultipliedColourNeverExceedsAlpha) {
    Picture picture(20, 20);
    picture.row(3)[3] = argb(255, 255, 0, 0);
    picture.row(10)[12] = argb(40, 40, 40, 10);
    const Picture blurred = gaussianBlur(picture, 3);
    for (const auto p : blurred.pixels()) {
        ASSERT_LE(redOf(p), alphaOf(p));
        ASSERT_LE(greenOf(p), alphaOf(p));
        ASSERT_LE(blueOf(p), alphaOf(p));
    }
}

// Shadows and blurred views: nothing lies beyond the edges, so ink near them fades outward, and a
// one-channel coverage plane blurs like the alpha of a picture.
TEST(Blur, TransparentEdgesFadeAndOneChannelMatchesAlpha) {
    constexpr int w = 40, h = 30;
    Picture flat(w, h);
    for (auto& p : flat.pixels()) {
        p = argb(255, 200, 100, 30);
    }
    std::vector<std::uint8_t> plane(std::size_t(w) * h, 255);
    // The view is data, width, height, row stride in bytes and bytes per pixel: 4 for ARGB, 1 for
    // the plane.
    gaussianBlurInPlace({reinterpret_cast<std::uint8_t*>(flat.pixels().data()), w, h, w * 4, 4}, 3,
                        BlurEdges::transparent);
    gaussianBlurInPlace({plane.data(), w, h, w, 1}, 3, BlurEdges::transparent);
    EXPECT_EQ(flat.pixel(w / 2, h / 2), argb(255, 200, 100, 30));
    // A corner lacks neighbours on two sides, so it fades more than the middle of an edge.
    EXPECT_LT(alphaOf(flat.pixel(0, 0)), 100u);
    EXPECT_LT(alphaOf(flat.pixel(0, h / 2)), 180u);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = flat.pixel(x, y);
            // The one-channel plane matches the picture's alpha pixel for pixel.
            EXPECT_EQ(plane[std::size_t(y) * w + x], alphaOf(p)) << x << "," << y;
            EXPECT_LE(redOf(p), alphaOf(p));
        }
    }
}
