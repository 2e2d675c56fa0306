// The status item's glyph in its three states, rendered at 8× into build/screen-gallery/ for people
// to look at; the checks probe the drawing at points the paths decide.
#include "Corvelane/DesignKit/MenuGlyphOutline.hpp"
#include "Corvelane/MenuBar/MenuGlyph.hpp"
#include "Platform/Media/PictureFile.hpp"
#include "Platform/UI/OffscreenHost.hpp"

#include <cairo.h>
#include <filesystem>
#include <gtest/gtest.h>

namespace corvelane {
namespace {

using platform::media::Picture;

constexpr double scale = 8;

// The glyph drawn as the menu bar draws it: label ink as the source, y flipped.
Picture render(bool live, bool standby, const std::string& name) {
    const auto image = MenuGlyph::image(live, standby);
    const Picture picture =
        Picture::drawn(int(image.size.width * scale), int(image.size.height * scale), [&](cairo_t* cr) {
            cairo_scale(cr, scale, scale);
            cairo_translate(cr, 0, image.size.height);
            cairo_scale(cr, 1, -1);
            cairo_set_source_rgb(cr, 0.1, 0.2, 0.3);
            image.draw(cr);
        });
    const std::filesystem::path folder = SCREEN_GALLERY_DIR;
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(platform::media::writePNG(picture, folder / ("menu-glyph-" + name + ".png")));
    return picture;
}

// The pixel at glyph point (x, y), y up.
std::uint32_t at(const Picture& picture, double x, double y) {
    return picture.pixel(int(x * scale), int((16 - y) * scale));
}
bool inked(const Picture& picture, double x, double y) {
    return platform::media::alphaOf(at(picture, x, y)) > 200;
}
bool clear(const Picture& picture, double x, double y) {
    return platform::media::alphaOf(at(picture, x, y)) < 30;
}

TEST(MenuGlyph, ImageSizeTemplateAndDescriptionFollowTheState) {
    const auto idle = MenuGlyph::image(false, false);
    EXPECT_EQ(idle.size, (platform::screen::Size{18, 16}));
    EXPECT_TRUE(idle.isTemplate);
    EXPECT_EQ(idle.accessibilityDescription, "Corvelane");
    const auto standby = MenuGlyph::image(false, true);
    EXPECT_EQ(standby.size.width, 18);
    EXPECT_TRUE(standby.isTemplate);
    const auto live = MenuGlyph::image(true, true);
    EXPECT_EQ(live.size, (platform::screen::Size{22, 16}));
    EXPECT_FALSE(live.isTemplate);
    EXPECT_EQ(live.accessibilityDescription, "Corvelane: on stage");
}

TEST(MenuGlyph, CurtainsCloseHalfOpenAndTieBack) {
    const Picture idle = render(false, false, "idle");
    const Picture standby = render(false, true, "standby");
    const Picture live = render(true, false, "live");
    const Picture liveInStandby = render(true, true, "live-standby");

    for (const Picture* picture : {&idle, &standby, &live}) {
        EXPECT_TRUE(inked(*picture, 2, 6));      // the arch's left side
        EXPECT_TRUE(inked(*picture, 9, 14.2));   // its top
        EXPECT_TRUE(inked(*picture, 9, 1.7));    // the floor
        EXPECT_TRUE(clear(*picture, 9, 15.5));   // above the arch
        EXPECT_TRUE(clear(*picture, 0.4, 8));    // outside it
        EXPECT_TRUE(inked(*picture, 3.6, 12.8)); // the curtains reach into the opening's corners
    }
    // Closed: only the seam at x = 9 shows the opening.
    EXPECT_TRUE(inked(idle, 8.2, 6));
    EXPECT_TRUE(clear(idle, 9, 6));
    EXPECT_TRUE(inked(idle, 9.8, 6));
    // Standby: open between 6.8 and 11.2.
    EXPECT_TRUE(inked(standby, 6.4, 6));
    EXPECT_TRUE(clear(standby, 7.4, 6));
    EXPECT_TRUE(clear(standby, 10.6, 6));
    EXPECT_TRUE(inked(standby, 11.6, 6));
    // Live: tied back low down, wide open in the middle.
    EXPECT_TRUE(clear(live, 5.4, 6));
    EXPECT_TRUE(clear(live, 12.6, 6));
    EXPECT_TRUE(inked(live, 3.5, 6));
    EXPECT_TRUE(inked(live, 14.5, 6));

    // In colour only when live: the ink the bar set, and the red dot.
    EXPECT_EQ(platform::media::redOf(at(idle, 2, 6)), 0u);
    EXPECT_NEAR(platform::media::blueOf(at(live, 2, 6)), 0.3 * 255, 3);
    const auto dot = at(live, 19.25, 12.25);
    EXPECT_NEAR(platform::media::redOf(dot), 229, 2);
    EXPECT_NEAR(platform::media::greenOf(dot), 72, 2);
    EXPECT_NEAR(platform::media::blueOf(dot), 77, 2);
    // Live wins over standby.
    EXPECT_EQ(liveInStandby.pixel(5.4 * scale, 10 * scale), live.pixel(5.4 * scale, 10 * scale));
    EXPECT_TRUE(clear(liveInStandby, 10.6, 6) && clear(liveInStandby, 7.4, 6));
}

// A window's picture of the glyph (the Menu bar settings page's) is the status item's own.
TEST(MenuGlyph, AWindowShowsTheSameGlyphAsTheMenuBar) {
    for (const auto& [live, standby, name] :
         {std::tuple{false, false, "idle"}, std::tuple{false, true, "standby"},
          std::tuple{true, false, "live"}}) {
        const Picture item = render(live, standby, name);
        platform::ui::OffscreenHost host(
            [live, standby] { return MenuGlyphView(live, standby, platform::ui::Color::black); },
            {.scale = scale});
        const auto view = host.render();
        ASSERT_EQ(view.pixelWidth(), item.width()) << name;
        int samples = 0, same = 0;
        for (double y = 0.25; y < 16; y += 0.5) {
            for (double x = 0.25; x < view.pixelWidth() / scale; x += 0.5) {
                const bool viewInked = view.colorAt({x, y}).alpha > 0.5;
                const bool itemInked =
                    platform::media::alphaOf(item.pixel(int(x * scale), int(y * scale))) > 127;
                ++samples;
                same += viewInked == itemInked;
            }
        }
        EXPECT_GT(same, samples * 0.98) << name;
    }
}

} // namespace
} // namespace corvelane
