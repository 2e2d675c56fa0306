#include "Corvelane/Scenery/ImageFillView.hpp"
#include "Corvelane/Scenery/SpotlightView.hpp"
#include "Corvelane/Scenery/Wallpaper.hpp"
#include "Platform/Media/Picture.hpp"

#include <gtest/gtest.h>

namespace corvelane {
namespace {

using platform::media::alphaOf;
using platform::media::argb;
using platform::media::Picture;

constexpr Size screen{400, 300};

Picture drawSpotlight(Point origin, Point pointer) {
    SpotlightView view(screen);
    view.radius = 100;
    view.dim = 0.5;
    view.screenOrigin = origin;
    view.pointer = pointer;
    return Picture::drawn(400, 300, [&](cairo_t* cr) { view.draw(cr); });
}

TEST(SpotlightViewTest, ClearAtThePointerFadingOverTheOuterRimDimBeyond) {
    // AppKit's y runs up: the pointer 250 pt above the screen's bottom is 50 px from the top.
    const Picture shot = drawSpotlight({0, 0}, {200, 250});
    const auto alphaAt = [&](int x, int y) { return static_cast<int>(alphaOf(shot.pixel(x, y))); };
    EXPECT_EQ(alphaAt(200, 50), 0) << "at the pointer";
    EXPECT_EQ(alphaAt(200 + 80, 50), 0) << "0.8 r";
    EXPECT_NEAR(alphaAt(200 + 90, 50), 57, 8) << "0.9 r: part of the way to the dim";
    EXPECT_NEAR(alphaAt(200 + 99, 50), 124, 8) << "just inside r";
    EXPECT_NEAR(alphaAt(200 + 120, 50), 128, 1) << "beyond r";
    EXPECT_NEAR(alphaAt(200, 250), 128, 1) << "mirrored point: the flip is right";
    EXPECT_EQ(shot.pixel(200 + 120, 50) & 0xFFFFFF, 0u) << "black";
}

TEST(SpotlightViewTest, EachScreenDrawsTheCircleFromItsOwnOrigin) {
    // The pointer near the right edge of the first screen: the second screen, to its right,
    // shows the rest of the circle; a screen further away is dimmed all over.
    const Picture right = drawSpotlight({400, 0}, {390, 150});
    EXPECT_EQ(alphaOf(right.pixel(0, 150)), 0u);
    EXPECT_NEAR(static_cast<int>(alphaOf(right.pixel(150, 150))), 128, 1);
    const Picture away = drawSpotlight({800, 0}, {200, 150});
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {0, 150}, {200, 150}, {399, 299}}) {
        EXPECT_NEAR(static_cast<int>(alphaOf(away.pixel(x, y))), 128, 1) << x << "," << y;
    }
}

TEST(ImageFillViewTest, FillsCentredAndCutsTheOverflowElseShowsTheFallback) {
    // 200 × 100: red on the left, blue on the right; a 100 × 100 view shows the middle half.
    const auto halves = std::make_shared<const Picture>(Picture::drawn(200, 100, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_rectangle(cr, 0, 0, 100, 100);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 1);
        cairo_rectangle(cr, 100, 0, 100, 100);
        cairo_fill(cr);
    }));
    ImageFillView view({100, 100});
    view.fallback = {0, 1, 0, 1};
    const auto draw = [&] { return Picture::drawn(100, 100, [&](cairo_t* cr) { view.draw(cr); }); };

    view.image = halves;
    Picture shot = draw();
    EXPECT_EQ(shot.pixel(10, 50), argb(255, 255, 0, 0));
    EXPECT_EQ(shot.pixel(90, 50), argb(255, 0, 0, 255));
    EXPECT_EQ(shot.pixel(49, 0), argb(255, 255, 0, 0));

    for (const auto& image : {std::shared_ptr<const Picture>(), std::make_shared<const Picture>()}) {
        view.image = image;
        shot = draw();
        EXPECT_EQ(shot.pixel(50, 50), argb(255, 0, 255, 0));
    }
}

// A sharp black-to-white edge down the middle.
Picture edge(int width, int height) {
    return Picture::drawn(width, height, [&](cairo_t* cr) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, width / 2.0, 0, width / 2.0, height);
        cairo_fill(cr);
    });
}

TEST(WallpaperTest, ABigPictureIsShrunkAndBlurredByTheSameFactor) {
    const auto big = Wallpaper::blurred(edge(3200, 400), 40, 1600);
    const auto small = Wallpaper::blurred(edge(1600, 200), 20, 1600);
    ASSERT_TRUE(big && small);
    EXPECT_EQ(big->width(), 1600);
    EXPECT_EQ(big->height(), 200);
    EXPECT_EQ(small->width(), 1600); // fits already: full size, the radius as given
    // The same picture at half the size blurred by half the radius: the same edge.
    for (const int x : {700, 760, 790, 800, 810, 840, 900}) {
        EXPECT_NEAR(static_cast<int>(big->pixel(x, 100) & 0xFF),
                    static_cast<int>(small->pixel(x, 100) & 0xFF), 4)
            << x;
    }
    EXPECT_GT(big->pixel(790, 100) & 0xFF, 60u) << "blurred, not just shrunk";
    EXPECT_EQ(Wallpaper::blurred(Picture(), 40, 1600), nullptr);
}

} // namespace
} // namespace corvelane
