/*
 * Checks the still-picture decoder and the PNG encoder. Pictures are built in memory and encoded
 * either by encodePNG or by libavcodec through testkit::encodeStill. The results are then sniffed,
 * decoded and compared with the original. Decoded pictures are premultiplied ARGB, and
 * PictureLimits on side, pixel count and file size must make decoding fail. Damaged, truncated or
 * non-picture input must give an empty result, never a crash or an oversized picture.
 */
#include "LibavFixtures.hpp"
#include "Platform/Media/PictureFile.hpp"
#include "Support/TempDir.hpp"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

using namespace platform::media;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Blocks of saturated colours (exact in the lossless formats; a 3-3-2 palette encoder dithers) plus one
// half-transparent red and one clear pixel.
Picture sample(bool withAlpha) {
    // 16 × 12 splits into two 8-wide column blocks and three 4-tall row blocks. The index x / 8 +
    // y / 4 × 2 numbers them 0 to 5, so each colour fills one block; for example, x = 8, y = 4
    // gives 3, white.
    Picture picture(16, 12);
    const std::uint32_t colours[] = {argb(255, 255, 0, 0),     argb(255, 0, 255, 0), argb(255, 0, 0, 255),
                                     argb(255, 255, 255, 255), argb(255, 0, 0, 0),   argb(255, 255, 255, 0)};
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            picture.row(y)[x] = colours[(x / 8 + y / 4 * 2) % 6];
        }
    }
    if (withAlpha) {
        // This value is already premultiplied: alpha 128 with red 128 is full red at half cover.
        // Pixel (1, 0) is set to 0, fully clear.
        picture.row(0)[0] = argb(128, 128, 0, 0);
        picture.row(0)[1] = 0;
    }
    return picture;
}

// Mean absolute difference over all channels of two same-sized pictures.
double meanError(const Picture& a, const Picture& b) {
    double total = 0;
    // Pixels are compared by index, so both pictures must be the same size; callers check the
    // decoded size first.
    for (std::size_t i = 0; i < a.pixels().size(); ++i) {
        const auto p = a.pixels()[i];
        const auto q = b.pixels()[i];
        total += std::abs(int(alphaOf(p)) - int(alphaOf(q))) + std::abs(int(redOf(p)) - int(redOf(q))) +
                 std::abs(int(greenOf(p)) - int(greenOf(q))) + std::abs(int(blueOf(p)) - int(blueOf(q)));
    }
    return total / double(a.pixels().size() * 4);
}

Bytes asBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

std::uint32_t premultipliedHalfRed(const Picture& p) {
    // Reads red at (0, 0), which for premultiplied half-covered red is about 128 rather than 255.
    return redOf(p.pixel(0, 0));
}

} // namespace

TEST(PictureFile, PngRoundTripKeepsEveryPixelAndAlpha) {
    const Picture original = sample(true);
    const auto png = encodePNG(original);
    ASSERT_TRUE(png);
    EXPECT_EQ(sniffPictureType(asBytes(*png)), PictureType::png);
    const auto decoded = decodePicture(asBytes(*png));
    ASSERT_TRUE(decoded);
    // Equality is over the whole picture, so PNG must keep every channel of every pixel exactly,
    // the clear one included.
    EXPECT_EQ(*decoded, original);

    corvelane::testkit::TempDir dir;
    ASSERT_TRUE(writePNG(original, dir / "out.png"));
    EXPECT_EQ(loadPicture(dir / "out.png"), original);
}

struct StillCase {
    const char* encoder;
    AVPixelFormat format;
    PictureType type;
    // Tells whether the pixel format carries alpha; only then is the sample drawn with its
    // half-transparent and clear pixels.
    bool keepsAlpha;
    double tolerance; // mean channel error
};

class OtherTypes : public testing::TestWithParam<StillCase> {};

TEST_P(OtherTypes, DecodeToPremultipliedArgb) {
    const auto& c = GetParam();
    const Picture original = sample(c.keepsAlpha);
    const Bytes bytes = testkit::encodeStill(original, c.encoder, c.format);
    // Each encoder's bytes must sniff as the matching type before decoding is tried.
    ASSERT_EQ(sniffPictureType(bytes), c.type);
    const auto decoded = decodePicture(bytes);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->width(), 16);
    ASSERT_EQ(decoded->height(), 12);
    EXPECT_LE(meanError(*decoded, original), c.tolerance);
    if (c.keepsAlpha) {
        // Straight 255 red at alpha 128 must arrive premultiplied.
        EXPECT_NEAR(double(alphaOf(decoded->pixel(0, 0))), 128, 2);
        EXPECT_NEAR(double(premultipliedHalfRed(*decoded)), 128, 8);
        EXPECT_EQ(alphaOf(decoded->pixel(1, 0)), 0u);
    } else {
        EXPECT_EQ(alphaOf(decoded->pixel(0, 0)), 255u);
    }
}

// TIFF and BMP must decode exactly. GIF's palette gets a mean error allowance of 4, and the lossy
// JPEG and WebP encoders get 12. Each case is named after its encoder.
INSTANTIATE_TEST_SUITE_P(PictureFile, OtherTypes,
                         testing::Values(StillCase{"mjpeg", AV_PIX_FMT_YUVJ444P, PictureType::jpeg, false,
                                                   12},
                                         StillCase{"tiff", AV_PIX_FMT_RGBA, PictureType::tiff, true, 0},
                                         StillCase{"bmp", AV_PIX_FMT_BGR24, PictureType::bmp, false, 0},
                                         StillCase{"gif", AV_PIX_FMT_RGB8, PictureType::gif, false, 4},
                                         StillCase{"libwebp", AV_PIX_FMT_BGRA, PictureType::webp, true, 12}),
                         [](const auto& info) { return std::string(info.param.encoder); });

// The canvas a header claims is checked before anything that size is allocated.
TEST(PictureFile, HugeCanvasClaimsAreRefusedAtTheHeader) {
    auto png = asBytes(*encodePNG(sample(false)));
    // IHDR width and height: 100000 × 100000.
    for (std::size_t at : {16u, 20u}) {
        png[at] = 0x00;
        png[at + 1] = 0x01;
        png[at + 2] = 0x86;
        png[at + 3] = 0xA0;
    }
    // Only the size fields changed and the pixel data still fits 16 × 12, so the refusal has to
    // come from the claimed size.
    EXPECT_FALSE(decodePicture(png));

    // A BMP whose header claims 60000 × 60000 pixels of 24 bits.
    auto bmp = testkit::encodeStill(sample(false), "bmp", AV_PIX_FMT_BGR24);
    for (std::size_t at : {18u, 22u}) {
        bmp[at] = 0x60;
        bmp[at + 1] = 0xEA;
        bmp[at + 2] = 0;
        bmp[at + 3] = 0;
    }
    EXPECT_FALSE(decodePicture(bmp));
}

TEST(PictureFile, LimitsApplyToEveryType) {
    const Picture original = sample(false);
    // The sample is 16 × 12. A side cap of 15 and a pixel cap of 191 each sit one below it, and 10
    // bytes is below any encoded size. The exact caps of 16 and 192 must pass, so limits are
    // inclusive.
    const PictureLimits bySide{.maxSide = 15};
    const PictureLimits byPixels{.maxPixels = 16 * 12 - 1};
    const PictureLimits exact{.maxSide = 16, .maxPixels = 16 * 12};
    const PictureLimits byBytes{.maxFileBytes = 10};
    for (const Bytes& bytes :
         {asBytes(*encodePNG(original)), testkit::encodeStill(original, "mjpeg", AV_PIX_FMT_YUVJ444P),
          testkit::encodeStill(original, "tiff", AV_PIX_FMT_RGBA)}) {
        EXPECT_FALSE(decodePicture(bytes, bySide));
        EXPECT_FALSE(decodePicture(bytes, byPixels));
        EXPECT_FALSE(decodePicture(bytes, byBytes));
        EXPECT_TRUE(decodePicture(bytes, exact));
    }
}

// Every prefix of a valid file, and the file with bytes flipped, must load cleanly or not at all.
TEST(PictureFile, DamagedFilesNeverCrashAndNeverGrow) {
    const Picture original = sample(true);
    const std::vector<Bytes> files = {asBytes(*encodePNG(original)),
                                      testkit::encodeStill(original, "mjpeg", AV_PIX_FMT_YUVJ444P),
                                      testkit::encodeStill(original, "tiff", AV_PIX_FMT_RGBA),
                                      testkit::encodeStill(original, "bmp", AV_PIX_FMT_BGR24),
                                      testkit::encodeStill(original, "gif", AV_PIX_FMT_RGB8),
                                      testkit::encodeStill(original, "libwebp", AV_PIX_FMT_BGRA)};
    const PictureLimits limits{.maxSide = 64, .maxPixels = 64 * 64};
    // A fixed seed makes the byte flips the same on every run.
    std::srand(7);
    for (const auto& file : files) {
        for (std::size_t cut = 0; cut < file.size(); ++cut) {
            // Every prefix is decoded, from empty to one byte short; any result must stay within
            // the 64-pixel side cap.
            const auto result = decodePicture(std::span(file).first(cut), limits);
            if (result) {
                EXPECT_LE(result->width(), 64);
                EXPECT_LE(result->height(), 64);
            }
        }
        for (int round = 0; round < 200; ++round) {
            Bytes damaged = file;
            for (int flips = 0; flips < 4; ++flips) {
                // Flips skip the first 8 bytes so the file still begins like its type, and XOR
                // with 1 to 255 always changes the byte.
                damaged[8 + std::size_t(std::rand()) % (damaged.size() - 8)] ^=
                    std::uint8_t(1 + std::rand() % 255);
            }
            if (const auto result = decodePicture(damaged, limits)) {
                EXPECT_LE(std::int64_t(result->width()) * result->height(), limits.maxPixels);
            }
        }
    }
    // A damaged PNG is refused outright rather than half read.
    EXPECT_FALSE(decodePicture(std::span(files[0]).first(files[0].size() - 20)));
}

TEST(PictureFile, WhatIsNotAPictureFileLoadsAsNothing) {
    corvelane::testkit::TempDir dir;
    std::ofstream(dir / "notes.png") << "just some text";
    std::ofstream(dir / "empty.jpg");
    std::filesystem::create_directory(dir / "folder.png");
    // These cover a text file with a picture extension, an empty file, a folder and a missing
    // path.
    for (const char* name : {"notes.png", "empty.jpg", "folder.png", "missing.png"}) {
        EXPECT_FALSE(loadPicture(dir / name)) << name;
    }
    EXPECT_FALSE(sniffPictureType(Bytes{}));
    // An empty picture has nothing to encode, and writing into a missing folder returns failure.
    EXPECT_FALSE(encodePNG(Picture()));
    EXPECT_FALSE(writePNG(sample(false), dir / "no-such-folder" / "x.png"));
}
