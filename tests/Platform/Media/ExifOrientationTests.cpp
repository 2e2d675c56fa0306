#include "LibavFixtures.hpp"
#include "Platform/Media/ExifOrientation.hpp"
#include "Platform/Media/PictureFile.hpp"

#include <gtest/gtest.h>

using namespace platform::media;

namespace {

// 3 × 2, every pixel its own value: row-major index + 1 in the blue byte, opaque.
Picture numbered() {
    Picture p(3, 2);
    for (int i = 0; i < 6; ++i) {
        p.pixels()[i] = argb(255, 0, 0, std::uint32_t(i + 1));
    }
    return p;
}

std::vector<int> numbers(const Picture& p) {
    std::vector<int> out;
    for (const auto px : p.pixels()) {
        out.push_back(int(blueOf(px)));
    }
    return out;
}

// A JPEG with an EXIF block holding only the orientation tag, put right after the start marker.
std::vector<std::uint8_t> withOrientation(std::vector<std::uint8_t> jpeg, std::uint8_t orientation) {
    const std::vector<std::uint8_t> exif = {0xFF, 0xE1,        0x00, 0x22, 'E',  'x',  'i',  'f',  0,
                                            0,    'I',         'I',  0x2A, 0x00, 0x08, 0x00, 0x00, 0x00,
                                            0x01, 0x00,        0x12, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00,
                                            0x00, orientation, 0,    0,    0,    0,    0,    0,    0};
    jpeg.insert(jpeg.begin() + 2, exif.begin(), exif.end());
    return jpeg;
}

} // namespace

// 1 2 3
// 4 5 6
TEST(ExifOrientation, TurnsAndMirrorsAsTheTagSays) {
    const std::vector<std::vector<int>> expected = {
        {1, 2, 3, 4, 5, 6}, // 1: as stored
        {3, 2, 1, 6, 5, 4}, // 2: mirrored left-right
        {6, 5, 4, 3, 2, 1}, // 3: half turn
        {4, 5, 6, 1, 2, 3}, // 4: mirrored top-bottom
        {1, 4, 2, 5, 3, 6}, // 5: transposed
        {4, 1, 5, 2, 6, 3}, // 6: quarter turn clockwise
        {6, 3, 5, 2, 4, 1}, // 7: transverse
        {3, 6, 2, 5, 1, 4}, // 8: quarter turn anticlockwise
    };
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const Picture upright = applyingExifOrientation(numbered(), orientation);
        EXPECT_EQ(upright.width(), orientation >= 5 ? 2 : 3) << orientation;
        EXPECT_EQ(numbers(upright), expected[orientation - 1]) << orientation;
    }
    EXPECT_EQ(applyingExifOrientation(numbered(), 0), numbered());
    EXPECT_EQ(applyingExifOrientation(numbered(), 9), numbered());
}

TEST(ExifOrientation, JpegPhotosLoadUpright) {
    // Left half red, right half blue, 16 × 8.
    Picture picture(16, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            picture.row(y)[x] = x < 8 ? argb(255, 255, 0, 0) : argb(255, 0, 0, 255);
        }
    }
    const auto jpeg = testkit::encodeStill(picture, "mjpeg", AV_PIX_FMT_YUVJ444P);
    const auto turned = decodePicture(withOrientation(jpeg, 6));
    ASSERT_TRUE(turned);
    ASSERT_EQ(turned->width(), 8);
    ASSERT_EQ(turned->height(), 16);
    // Turned clockwise, the left (red) half is now on top.
    EXPECT_GT(redOf(turned->pixel(4, 2)), 200u);
    EXPECT_GT(blueOf(turned->pixel(4, 13)), 200u);
}
