/*
 * Checks how backdrop styles become pixels: backdropPalette pads a short colour list with the
 * fallback colour and drops each colour's top byte, and each BackdropView kind is drawn offscreen
 * at 320 × 200 through renderScenery, which also saves a PNG per case. The style helper fills in
 * the fixed arguments, so a test names only kind, colours, angle, picture path and dim. render can
 * also hand the view a wallpaper picture, and solid makes a one-colour 40 × 40 picture to use as
 * one. Colours are compared as 0–255 channels within a tolerance.
 */
#include "Corvelane/Scenery/BackdropView.hpp"
#include "Corvelane/Scenery/MeshBackdrop.hpp"
#include "Platform/Media/PictureFile.hpp"
#include "SceneryRender.hpp"
#include "Support/TempDir.hpp"

#include <fstream>

namespace corvelane {
namespace {

using namespace platform::ui;
using testing::expectColor;
using testing::renderScenery;
namespace media = platform::media;
namespace fs = std::filesystem;

// Every render here is 320 × 200, so the points sampled below, such as {160, 100} for the centre
// and {318, 198} for the far corner, are fixed pixels.
constexpr Size screen{320, 200};

BackdropStyle style(BackdropStyle::Kind kind, std::vector<std::uint32_t> colors, double angle = 135,
                    std::optional<std::string> picture = std::nullopt, double dim = 0) {
    // Every style gets the same fifth argument, 40; between tests only kind, colours, angle,
    // picture and dim change.
    return BackdropStyle(kind, std::move(colors), angle, std::move(picture), 40, dim);
}

Image render(const BackdropStyle& s, const std::string& name,
             std::shared_ptr<const media::Picture> wallpaper = nullptr) {
    // The lambda captures the style and the wallpaper pointer by value, so the view it builds
    // holds no reference to this function's arguments.
    return renderScenery([s, wallpaper] { return BackdropView(s, wallpaper); }, screen, name);
}

std::shared_ptr<const media::Picture> solid(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    auto p = std::make_shared<media::Picture>(40, 40);
    // Alpha 255 makes every pixel opaque, so dimming is the only thing that can change the colour
    // the picture shows.
    std::fill(p->pixels().begin(), p->pixels().end(), media::argb(255, r, g, b));
    return p;
}

TEST(BackdropPaletteTest, PadsWithTheFallbackAndIgnoresTheTopByte) {
    // In the dark scheme the fallback resolves to about (21, 16, 13); the gradient and picture
    // tests below expect these same channels wherever the fallback shows.
    const RGBA fallback = backdropFallbackColor().resolve(ColorScheme::dark);
    expectColor(fallback, 21, 16, 13, "fallback", 0.01);
    // An empty list comes back as four entries, each of them the fallback colour.
    const auto empty = backdropPalette(style(BackdropStyle::Kind::mesh, {}));
    ASSERT_EQ(empty.size(), 4u);
    for (const auto& c : empty) {
        EXPECT_EQ(c, backdropFallbackColor());
    }
    const auto five = backdropPalette(style(BackdropStyle::Kind::mesh, {1, 2, 3, 4, 5}));
    // Padding only fills a list up to four; a longer list is kept whole rather than cut to four.
    EXPECT_EQ(five.size(), 5u);
    // The top byte 0xFF is discarded and only the low 24 bits are kept, giving 0x336699.
    const auto masked = backdropPalette(style(BackdropStyle::Kind::color, {0xFF336699}));
    EXPECT_EQ(masked[0], Color::hex(0x336699));
}

TEST(BackdropPaletteTest, AShortListGivenToTheMeshIsPaddedNotReadPastItsEnd) {
    const Color red = Color::hex(0xC02020), fallback = backdropFallbackColor();
    // A mesh given one colour must draw the same centre pixel as one given that colour plus three
    // fallbacks; any difference means it read past the end of its list.
    const RGBA shortList =
        renderScenery([=] { return MeshBackdrop({red}); }, screen, "mesh-one-colour").colorAt({160, 100});
    const RGBA padded = renderScenery(
                            [=] {
                                return MeshBackdrop({red, fallback, fallback, fallback});
                            },
                            screen, "mesh-padded")
                            .colorAt({160, 100});
    EXPECT_EQ(shortList, padded);
}

TEST(BackdropViewTest, GradientRunsAlongTheAngleFromTheFirstColourToThePaddedSecond) {
    struct Case {
        double angle;
        Point from, to; // where c0 and the fallback colour show
    };
    // The angles are read with y running up: 0 goes left to right, 90 from the bottom row (y 198)
    // to the top row (y 1), and 180 right to left. Points sit one pixel in from the edges, so the
    // colours are near their ends rather than exactly at them.
    const Case cases[] = {
        {0, {1, 100}, {318, 100}},
        {90, {160, 198}, {160, 1}},
        {180, {318, 100}, {1, 100}},
    };
    for (const auto& c : cases) {
        // One white colour is given, so the gradient's second colour is the padded fallback; a
        // tolerance of 6 covers the pixel of blend left at each edge.
        const Image image = render(style(BackdropStyle::Kind::gradient, {0xFFFFFF}, c.angle),
                                   "gradient-" + std::to_string(int(c.angle)));
        const std::string where = "angle " + std::to_string(c.angle);
        expectColor(image.colorAt(c.from), 255, 255, 255, where + " start", 6);
        expectColor(image.colorAt(c.to), 21, 16, 13, where + " end", 6);
    }
}

TEST(BackdropViewTest, OnlyPictureAndWallpaperKindsAreDimmed) {
    // A colour style draws its colour whatever dim says.
    expectColor(render(style(BackdropStyle::Kind::color, {0x80C040}, 0, std::nullopt, 0.5), "color")
                    .colorAt({160, 100}),
                0x80, 0xC0, 0x40, "color");
    // The mesh with dim 0.5 draws the same as with dim 0.
    const std::vector<std::uint32_t> palette = BackdropStyle::footlights();
    const RGBA mesh = render(style(BackdropStyle::Kind::mesh, palette), "mesh").colorAt({160, 100});
    const RGBA meshDim =
        render(style(BackdropStyle::Kind::mesh, palette, 135, std::nullopt, 0.5), "mesh-dim-ignored")
            .colorAt({160, 100});
    EXPECT_EQ(mesh, meshDim);
    // A picture kind whose file is missing falls back to the mesh, dimmed.
    const RGBA missing =
        render(style(BackdropStyle::Kind::picture, palette, 135, "/nonexistent/picture.png", 0.5),
               "picture-missing")
            .colorAt({160, 100});
    // Dim 0.5 halves every channel. For example, a mesh red of 0.4 is 102 on the 0–255 scale and
    // 51 once dimmed.
    expectColor(missing, mesh.red * 255 / 2, mesh.green * 255 / 2, mesh.blue * 255 / 2,
                "mesh fallback dimmed");
    // An absent wallpaper shows the grey gradient from top to bottom, dimmed.
    const Image grey =
        render(style(BackdropStyle::Kind::wallpaper, palette, 135, std::nullopt, 0.5), "wallpaper-absent");
    // The grey is sampled half a pixel in from the top and bottom rows, so its two ends are read
    // almost unblended.
    expectColor(grey.colorAt({160, 0.5}), 29, 29, 34, "grey top", 3);
    expectColor(grey.colorAt({160, 199.5}), 11.5, 11.5, 14, "grey bottom", 3);
}

TEST(BackdropViewTest, PicturesFillTheScreenUnderTheDimmingLayer) {
    // The directory is temporary, so the PNG written here leaves nothing behind once the test is
    // done.
    const testkit::TempDir dir;
    const fs::path file = dir / "picture.png";
    {
        std::ofstream out(file, std::ios::binary);
        out << *media::encodePNG(*solid(200, 100, 40));
    }
    // The 40 × 40 picture of (200, 100, 40) at dim 0.5 must show (100, 50, 20) at both corners and
    // at the centre, which shows the picture filling the whole screen.
    const Image picture = render(style(BackdropStyle::Kind::picture, {}, 0, file.string(), 0.5), "picture");
    for (Point p : {Point{1, 1}, Point{160, 100}, Point{318, 198}}) {
        expectColor(picture.colorAt(p), 100, 50, 20, "picture");
    }
    // This time the wallpaper is handed over directly as a picture. Dim 0.25 keeps three quarters
    // of each channel: 40, 80, 160 become 30, 60, 120.
    const Image wallpaper = render(style(BackdropStyle::Kind::wallpaper, {}, 0, std::nullopt, 0.25),
                                   "wallpaper", solid(40, 80, 160));
    for (Point p : {Point{1, 1}, Point{318, 198}}) {
        expectColor(wallpaper.colorAt(p), 30, 60, 120, "wallpaper");
    }
}

} // namespace
} // namespace corvelane
