/*
 * Checks the geometry and resampling helpers. aspectFit and aspectFill place content centred in
 * bounds, and maxSideScale gives a factor that never exceeds 1. fittingMaxSide and scaled resample
 * Picture values.
 */
#include "Platform/Media/Scaling.hpp"

#include <gtest/gtest.h>

using namespace platform::media;
using base::Rect;
using base::Size;

namespace {

Picture filled(int w, int h, std::uint32_t colour) {
    Picture p(w, h);
    for (auto& px : p.pixels()) {
        px = colour;
    }
    return p;
}

} // namespace

TEST(Scaling, AspectFitAndFillCentreTheContent) {
    struct Case {
        Size content;
        Rect bounds;
        Rect fit;
        Rect fill;
    };
    // 200 × 100 in 100 × 100 fits at 0.5 to 100 × 50 at y 25, and fills at 1 to 200 × 100 at x
    // −50. 100 × 400 in 200 × 200 at (10, 20) fits at 0.5 to 50 × 200 at x 85, and fills at 2 to
    // 200 × 800 at y −280. Zero-width content collapses to the centre point.
    const Case cases[] = {
        {{200, 100}, {0, 0, 100, 100}, {0, 25, 100, 50}, {-50, 0, 200, 100}},
        {{100, 400}, {10, 20, 200, 200}, {85, 20, 50, 200}, {10, -280, 200, 800}},
        {{64, 40}, {0, 0, 640, 400}, {0, 0, 640, 400}, {0, 0, 640, 400}},
        {{0, 100}, {0, 0, 100, 60}, {50, 30, 0, 0}, {50, 30, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(aspectFit(c.content, c.bounds), c.fit);
        EXPECT_EQ(aspectFill(c.content, c.bounds), c.fill);
    }
}

TEST(Scaling, MaxSideScaleOnlyEverShrinks) {
    // The factor is the limit over the longer side, so 1600 / 3200 = 0.5 and 700 / 3500 = 0.2. It
    // is 1 when the picture already fits, has a zero side, or the limit is 0.
    EXPECT_DOUBLE_EQ(maxSideScale({3200, 2000}, 1600), 0.5);
    EXPECT_DOUBLE_EQ(maxSideScale({1000, 3500}, 700), 0.2);
    EXPECT_DOUBLE_EQ(maxSideScale({800, 600}, 1600), 1);
    EXPECT_DOUBLE_EQ(maxSideScale({0, 600}, 1600), 1);
    EXPECT_DOUBLE_EQ(maxSideScale({800, 600}, 0), 1);
}

TEST(Scaling, FittingMaxSideKeepsAspectAndEdges) {
    const Picture wide = filled(3200, 10, argb(255, 10, 200, 90));
    const Picture small = fittingMaxSide(wide, 1600);
    ASSERT_EQ(small.width(), 1600);
    ASSERT_EQ(small.height(), 5);
    // Resampling near the borders must not blend in transparency.
    for (const auto p : small.pixels()) {
        ASSERT_EQ(p, argb(255, 10, 200, 90));
    }
    EXPECT_EQ(fittingMaxSide(wide, 4000), wide);
    // A 1000 × 1 line scaled by 0.01 would round to height 0; the result keeps one row.
    EXPECT_EQ(fittingMaxSide(filled(1000, 1, 0xFFFFFFFF), 10).height(), 1);
}

TEST(Scaling, ShrinkingAveragesTheArea) {
    // Alternating black and white columns halve to mid grey, not to one of the two.
    Picture stripes(64, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 64; ++x) {
            stripes.row(y)[x] = x % 2 ? argb(255, 255, 255, 255) : argb(255, 0, 0, 0);
        }
    }
    const Picture half = scaled(stripes, 32, 4);
    ASSERT_EQ(half.width(), 32);
    // Only columns 4 to 27 are checked, away from the borders.
    for (int x = 4; x < 28; ++x) {
        EXPECT_NEAR(double(redOf(half.pixel(x, 2))), 127.5, 8) << x;
    }
    // A zero target side or an empty source gives an empty picture.
    EXPECT_TRUE(scaled(stripes, 0, 4).isEmpty());
    EXPECT_TRUE(scaled(Picture(), 4, 4).isEmpty());
}
