// The overlays composited on the emulated screen, written to build/screen-gallery/ for people to
// look at; the checks only make sure each render shows its overlay where the Mac would.
#include "Corvelane/Fixtures/DemoArt.hpp"
#include "Platform/Media/PictureFile.hpp"
#include "Platform/Screen/Compositor.hpp"
#include "Support/SceneryFixture.hpp"

#include <filesystem>

namespace corvelane {
namespace {

using namespace platform::screen;
using platform::media::Picture;
namespace pid = platform::host::emulatedPID;

// Weights red, green and blue 3 : 6 : 1 and divides by 10, giving 0–255 in whole numbers. For
// example, white gives 255 and pure red gives 76.
int luminance(std::uint32_t pixel) {
    return static_cast<int>(platform::media::redOf(pixel) * 3 + platform::media::greenOf(pixel) * 6 +
                            platform::media::blueOf(pixel)) /
           10;
}

// Builds one emulated desk and photographs the composited screen after each overlay is switched
// on.
class OverlayGalleryTest : public testkit::SceneryTest {
protected:
    // A 1440 × 900 desk: Safari in front of Mail, the Dock, the menu bar, the dusk wallpaper.
    void SetUp() override {
        // The base setup runs first, so the fixture is in place before the host state is changed.
        SceneryTest::SetUp();
        const auto wallpaper = temp / "dusk.png";
        // ASSERT stops SetUp if the wallpaper cannot be written, so no test runs against a desk
        // without its picture.
        ASSERT_TRUE(platform::media::writePNG(DemoArt::wallpaper(2.25), wallpaper));
        host->change([&](auto& state) {
            // The window list is cleared first, so exactly the two windows below are on screen.
            // They are listed front to back: 2001 at x 80–980, y 140–740, in front of 2002 at x
            // 560–1360, y 60–620.
            state.windows.clear();
            state.displays.front().frame = Rect(0, 0, 1440, 900);
            state.displays.front().desktopPicture = wallpaper.string();
            state.windows.push_back(
                {2001, pid::safari, std::string("Safari"), 0, Rect(80, 140, 900, 600), 1.0});
            state.windows.push_back({2002, pid::mail, std::string("Mail"), 0, Rect(560, 60, 800, 560), 1.0});
            state.frontPID = pid::safari;
        });
        // Starting the tracker gives the backdrop a front app to sit behind, as the backdrop test
        // checks.
        mac.frontTracker->start();
    }

    Picture shoot(const std::string& name) {
        Compositor compositor(server);
        // Scale 1 keeps picture pixels equal to screen points, so the fixed sample points below
        // land where the window frames say.
        const Picture picture = compositor.render(server.screens().front(), {.scale = 1});
        const std::filesystem::path folder = SCREEN_GALLERY_DIR;
        // create_directories does nothing if the folder is already there, so each shot can call
        // it.
        std::filesystem::create_directories(folder);
        // EXPECT rather than ASSERT: a failed write is reported, but the picture is still returned
        // for the pixel checks.
        EXPECT_TRUE(platform::media::writePNG(picture, folder / (name + ".png"))) << name;
        return picture;
    }

    // A point of the desk that only the desktop shows (left of Safari, above the Dock).
    static constexpr int deskX = 40, deskY = 700;
    // A point of Mail's window that Safari does not cover.
    static constexpr int mailX = 1200, mailY = 400;
};

TEST_F(OverlayGalleryTest, DesktopCover) {
    // The baseline shot is taken before the cover, to compare Mail's point against.
    const int mailBefore = luminance(shoot("overlay-none").pixel(mailX, mailY));
    scenery->set(EffectKind::desktopIcons, true);
    const Picture picture = shoot("overlay-desktop-cover");
    // The cover lies on the desktop, under every window: Mail still shows.
    EXPECT_EQ(luminance(picture.pixel(mailX, mailY)), mailBefore);
}

TEST_F(OverlayGalleryTest, BackdropOfEachKind) {
    const auto photo = temp / "stage.png";
    ASSERT_TRUE(platform::media::writePNG(
        Picture::drawn(1200, 800,
                       [](cairo_t* cr) {
                           // A radial light, bright at (600, 300) and dark at radius 700, gives
                           // the picture kind an image that differs from every palette.
                           cairo_pattern_t* light = cairo_pattern_create_radial(600, 300, 40, 600, 300, 700);
                           cairo_pattern_add_color_stop_rgb(light, 0, 1, 0.85, 0.6);
                           cairo_pattern_add_color_stop_rgb(light, 1, 0.25, 0.05, 0.1);
                           cairo_set_source(cr, light);
                           cairo_paint(cr);
                           // cairo_set_source took its own reference to the pattern, so it can be
                           // released as soon as the paint is done.
                           cairo_pattern_destroy(light);
                       }),
        photo));
    const auto kinds = {BackdropStyle::Kind::color, BackdropStyle::Kind::gradient, BackdropStyle::Kind::mesh,
                        BackdropStyle::Kind::picture, BackdropStyle::Kind::wallpaper};
    // The desk's luminance with no overlay; each backdrop kind must change it.
    const int desk = luminance(shoot("overlay-none").pixel(deskX, deskY));
    for (const auto kind : kinds) {
        // Every kind starts from the standard style with the same palette, so kind is the only
        // thing that differs between shots; only the picture kind needs the photo path.
        auto style = BackdropStyle::standard();
        style.kind = kind;
        style.colors = BackdropStyle::palettes()[1].colors; // Velvet
        if (kind == BackdropStyle::Kind::picture) {
            style.picturePath = photo.string();
        }
        // The hub reads this callback when the backdrop is built, and a backdrop keeps its first
        // style until it is hidden. That is why each pass turns it off again at the end, so the
        // next kind is built afresh.
        scenery->backdropStyle = [style] { return style; };
        scenery->set(EffectKind::backdrop, true);
        const Picture picture = shoot("overlay-backdrop-" + std::string(rawValue(kind)));
        // Behind Safari, in front of Mail and the desk.
        EXPECT_NE(luminance(picture.pixel(deskX, deskY)), desk) << rawValue(kind);
        // The point at x 1200 lies beyond pid::safari's right edge (x 980), so only the backdrop
        // can cover Mail's white there.
        EXPECT_LT(luminance(picture.pixel(mailX, mailY)), 230) << "Mail's white window is hidden";
        // {500, 500} lies inside pid::safari's window, which must stay bright above the backdrop.
        EXPECT_GT(luminance(picture.pixel(500, 500)), 240) << "Safari's window stays in front";
        scenery->set(EffectKind::backdrop, false);
    }
}

TEST_F(OverlayGalleryTest, Spotlight) {
    // The pointer is placed first, so the spotlight is centred on {520, 420}, a point inside the
    // front window.
    events.mouseMoved({520, 420});
    scenery->set(EffectKind::spotlight, true);
    const Picture picture = shoot("overlay-spotlight");
    EXPECT_GT(luminance(picture.pixel(520, 420)), 240) << "Safari's page, clear under the pointer";
    // {850, 420} is on the same page, 330 px to the right of the pointer, and must come out
    // dimmed.
    EXPECT_LT(luminance(picture.pixel(850, 420)), 130) << "the same page dimmed away from it";
}

TEST_F(OverlayGalleryTest, KeyboardLockCard) {
    // Accessibility is marked as trusted before the lock is turned on, as every keyboardLock test
    // here does.
    host->change([](auto& state) { state.accessibilityTrusted = true; });
    scenery->set(EffectKind::keyboardLock, true);
    const Picture picture = shoot("overlay-keyboard-lock");
    EXPECT_LT(luminance(picture.pixel(100, 300)), 110) << "the veil over Safari's page";
    // {720, 450} is the centre of the 1440 × 900 screen, where the card sits.
    EXPECT_LT(luminance(picture.pixel(720, 450)), 40) << "the card";
}

TEST_F(OverlayGalleryTest, Countdown) {
    // The countdown has no on/off switch; show puts up its panel with the value 3.
    scenery->countdown->show(3);
    const Picture picture = shoot("overlay-countdown");
    EXPECT_LT(luminance(picture.pixel(640, 420)), 60) << "the dark card in the middle";
    // Screen capture leaves it out.
    Compositor compositor(server);
    // A capture render leaves out panels whose sharing type is none, which the countdown's panel
    // is, so the page behind shows bright.
    const Picture captured = compositor.render(server.screens().front(), {.scale = 1, .forCapture = true});
    EXPECT_GT(luminance(captured.pixel(640, 420)), 200);
}

} // namespace
} // namespace corvelane
