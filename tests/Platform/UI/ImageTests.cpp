#include "Platform/UI/Image.hpp"
#include "Platform/UI/OffscreenHost.hpp"

#include <gtest/gtest.h>

using namespace platform::ui;
namespace media = platform::media;

namespace {

// 40 × 20 pixels: the left half red, the right half blue.
media::Picture redBlue() {
    media::Picture p(40, 20);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) {
            p.pixels()[std::size_t(y * 40 + x)] =
                x < 20 ? media::argb(255, 255, 0, 0) : media::argb(255, 0, 0, 255);
        }
    }
    return p;
}

// The frame the labelled image is given for an offer.
Rect frameFor(View image, std::optional<double> width, std::optional<double> height) {
    ViewHost host([image] { return image.accessibilityLabel("Picture"); });
    host.setProposal(width, height);
    host.update();
    for (const auto& e : host.semantics()) {
        if (e.role == "image" && e.label == "Picture") {
            return e.frame;
        }
    }
    ADD_FAILURE() << "the image is not in the dump";
    return {};
}

TEST(ImageTest, SizesItselfForAnOffer) {
    const ImageView image(redBlue());
    struct Case {
        const char* name;
        View view;
        std::optional<double> width, height;
        Size expected;
    };
    const Case cases[] = {
        {"fixed ignores the offer", image, 200, 200, {40, 20}},
        {"resizable takes the offer", image.resizable(), 100, 30, {100, 30}},
        {"resizable without an offer is its pixel size",
         image.resizable(),
         std::nullopt,
         std::nullopt,
         {40, 20}},
        {"fit meets the narrower side", image.resizable().scaledToFit(), 100, 100, {100, 50}},
        {"fill covers the offer", image.resizable().scaledToFill(), 100, 100, {200, 100}},
        {"fit follows the one side offered", image.resizable().scaledToFit(), std::nullopt, 60, {120, 60}},
        {"a content mode on a fixed image changes nothing", image.scaledToFill(), 100, 100, {40, 20}},
    };
    for (const auto& c : cases) {
        const Rect f = frameFor(c.view, c.width, c.height);
        EXPECT_DOUBLE_EQ(f.width(), c.expected.width) << c.name;
        EXPECT_DOUBLE_EQ(f.height(), c.expected.height) << c.name;
    }
}

TEST(ImageTest, AnEmptyPictureTakesNoRoomAndDrawsNothing) {
    EXPECT_EQ(frameFor(ImageView(media::Picture()), 50, 50).size, (Size{0, 0}));
    OffscreenHost host([] { return ImageView(media::Picture()).resizable().scaledToFill(); },
                       {.size = Size{10, 10}, .scale = 1});
    EXPECT_EQ(host.render().colorAt({5, 5}).alpha, 0);
}

TEST(ImageTest, DrawsScaledIntoItsFrameAndAFilledImageRunsPastItsParent) {
    // A 20 × 20 slot in the middle of a 60 × 60 canvas: the filled picture is 40 × 20 points per
    // 20 high, so it spills 10 points left and right of the slot and leaves the rows above clear.
    OffscreenHost host(
        [] { return ImageView(redBlue()).resizable().scaledToFill().frame(20, 20).frame(60, 60); },
        {.size = Size{60, 60}, .scale = 2});
    const Image out = host.render();
    const RGBA leftSpill = out.colorAt({12, 30});
    const RGBA rightSpill = out.colorAt({48, 30});
    EXPECT_GT(leftSpill.red, 0.95);
    EXPECT_LT(leftSpill.blue, 0.05);
    EXPECT_GT(rightSpill.blue, 0.95);
    EXPECT_LT(rightSpill.red, 0.05);
    EXPECT_EQ(out.colorAt({30, 15}).alpha, 0);
    EXPECT_EQ(out.colorAt({5, 30}).alpha, 0);
    // Hard edges: the outermost row of the picture is not faded into its surroundings.
    EXPECT_GT(out.colorAt({10.2, 20.2}).alpha, 0.95);
}

} // namespace
