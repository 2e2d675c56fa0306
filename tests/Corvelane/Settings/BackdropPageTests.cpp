/*
 * Tests the backdrop settings page by showing it in a SettingsRig and driving it through a
 * TestDriver, then reading back the store's settings, the accessibility elements and, for the
 * preview, rendered pixels. Every test builds its own rig, usually from default settings with only
 * the backdrop kind changed, so expected values follow from those defaults. The rig also counts
 * announcements, counts runs of the picture chooser and returns whatever path `chosenImage` holds,
 * which lets the picture row be tested without a real file dialog.
 */
#include "Corvelane/Settings/BackdropPage.hpp"
#include "Corvelane/Settings/BackdropPreview.hpp"
#include "SettingsRig.hpp"
#include "Support/TempDir.hpp"

#include <fstream>

namespace corvelane {
namespace {

using namespace platform::ui;
using Kind = BackdropStyle::Kind;
using testkit::SettingsRig;

// Adapts the BackdropPage constructor to the testkit::Page shape, so the rig can build the page
// from its own store and services.
const testkit::Page backdropPage = [](StageStore& store, const SettingsServices& services) {
    return BackdropPage(store, services);
};

// Default settings with only the kind changed, so each test starts from the kind whose controls it
// needs and from default values elsewhere.
StageSettings withKind(Kind kind) {
    StageSettings settings;
    settings.backdropStyle.kind = kind;
    return settings;
}

// One table row: `kind` is the starting kind that makes the control appear, `act` returns false
// when the control is not found, and `expected` applies the intended change to a copy of the
// starting style.
struct Edit {
    std::string name;
    Kind kind;
    std::function<bool(SettingsRig&, TestDriver&)> act;
    std::function<void(BackdropStyle&)> expected;
};

TEST(BackdropPage, EachControlWritesExactlyItsPartOfTheStyleOnce) {
    const auto choose = [](std::string control, std::string option) {
        return [control, option](SettingsRig&, TestDriver& d) { return d.choose(control, option); };
    };
    // Drags the slider to its middle, then presses one right-arrow step; the expectations below
    // are written as middle plus one step, as in 180 + 18 for Angle.
    const auto drag = [](std::string slider) {
        return [slider](SettingsRig&, TestDriver& d) {
            return d.drag(slider, 0.5, 0.5) && d.pressKey(KeyCode::rightArrow);
        };
    };
    // The second palette's colours, which the "Palette Velvet" tile is expected to write while
    // leaving the kind as it was.
    const auto& velvet = BackdropStyle::palettes()[1].colors;
    const std::vector<Edit> edits{
        {"kind colour", Kind::mesh, choose("Style", "Colour"), [](auto& s) { s.kind = Kind::color; }},
        {"kind wallpaper", Kind::mesh, choose("Style", "Wallpaper, blurred"),
         [](auto& s) { s.kind = Kind::wallpaper; }},
        {"palette tile keeps the kind", Kind::gradient,
         [](SettingsRig&, TestDriver& d) { return d.click("Palette Velvet"); },
         [&velvet](auto& s) { s.colors = velvet; }},
        {"first well", Kind::mesh, choose("Colour 1", "Teal"), [](auto& s) { s.colors[0] = 0x30B0C7; }},
        {"second well of a gradient", Kind::gradient, choose("Colour 2", "Navy"),
         [](auto& s) { s.colors[1] = 0x1A2F6B; }},
        {"angle", Kind::gradient, drag("Angle"), [](auto& s) { s.angle = 180 + 18; }},
        {"blur", Kind::wallpaper, drag("Blur"), [](auto& s) { s.blur = 40 + 4; }},
        {"darken", Kind::picture, drag("Darken"), [](auto& s) { s.dim = 0.3 + 0.03; }},
    };
    // A fresh rig per edit, so no edit sees what an earlier one wrote.
    for (const Edit& edit : edits) {
        SettingsRig rig(withKind(edit.kind));
        rig.show(backdropPage);
        auto driver = rig.driver();
        // Expected values start from the store after the page is shown, so anything the page set
        // on appearing is part of the baseline.
        StageSettings expected = rig.store->settings();
        edit.expected(expected.backdropStyle);
        const int before = rig.announcements;
        ASSERT_TRUE(edit.act(rig, driver)) << edit.name;
        const auto& style = rig.store->settings().backdropStyle;
        EXPECT_EQ(style.kind, expected.backdropStyle.kind) << edit.name;
        EXPECT_EQ(style.colors, expected.backdropStyle.colors) << edit.name;
        // Floating values are compared with a tolerance rather than exactly.
        EXPECT_NEAR(style.angle, expected.backdropStyle.angle, 1e-6) << edit.name;
        EXPECT_NEAR(style.blur, expected.backdropStyle.blur, 1e-6) << edit.name;
        EXPECT_NEAR(style.dim, expected.backdropStyle.dim, 1e-6) << edit.name;
        // Nothing outside the style moved.
        StageSettings rest = rig.store->settings();
        // Putting the expected style into a copy of the current settings limits the comparison
        // that follows to fields outside the style.
        rest.backdropStyle = expected.backdropStyle;
        EXPECT_EQ(rest, expected) << edit.name;
        // At least one announcement must follow the edit; more than one is allowed here.
        EXPECT_GE(rig.announcements - before, 1) << edit.name;
    }
}

TEST(BackdropPage, TheSectionFollowsTheKind) {
    struct Case {
        Kind kind;
        std::size_t wells;
        std::string caption;
        bool angle;
    };
    // Mesh shows four wells, colour one well with a singular caption, and gradient two wells plus
    // Angle; every kind shows the palette tiles and none shows Blur.
    for (const Case& c : {Case{Kind::mesh, 4, "Colours", false}, Case{Kind::color, 1, "Colour", false},
                          Case{Kind::gradient, 2, "Colours", true}}) {
        SettingsRig rig(withKind(c.kind));
        rig.show(backdropPage);
        auto driver = rig.driver();
        std::size_t wells = 0;
        for (const auto& e : driver.elements()) {
            // The bool adds 1 for each element whose role is "colorwell".
            wells += e.role == "colorwell";
        }
        EXPECT_EQ(wells, c.wells);
        EXPECT_TRUE(driver.find(c.caption));
        EXPECT_EQ(bool(driver.find("Angle")), c.angle);
        EXPECT_TRUE(driver.find("Palette Rivodevada"));
        EXPECT_FALSE(driver.find("Blur"));
        // All four colours stay stored whatever the kind shows.
        EXPECT_EQ(rig.store->settings().backdropStyle.colors.size(), 4u);
    }
    // The preview's accessibility label names the kind and the palette; its height is checked
    // against 220 points with half a point of slack.
    SettingsRig rig(withKind(Kind::mesh));
    rig.show(backdropPage);
    const auto preview = rig.driver().find("Backdrop preview: Mesh \u00B7 Rivodevada");
    ASSERT_TRUE(preview);
    EXPECT_NEAR(preview->frame.height(), 220, 0.5);
}

TEST(BackdropPage, AWellPastTheEndShowsTheFallbackAndFillsTheGapWhenSet) {
    StageSettings settings = withKind(Kind::mesh);
    // Only one colour is stored, so Colour 2 to Colour 4 index past the end of the vector.
    settings.backdropStyle.colors = {0x112233};
    SettingsRig rig(settings);
    rig.show(backdropPage);
    auto driver = rig.driver();
    EXPECT_EQ(driver.find("Colour 1")->value, "#112233");
    // A well past the end shows the fallback value instead of failing.
    EXPECT_EQ(driver.find("Colour 3")->value, "#15100D");
    ASSERT_TRUE(driver.choose("Colour 4", "Red"));
    // Setting index 3 on a one-entry vector pads indices 1 and 2 with the same fallback shown by
    // the empty wells, giving four entries.
    EXPECT_EQ(rig.store->settings().backdropStyle.colors,
              (std::vector<std::uint32_t>{0x112233, 0x15100D, 0x15100D, 0xFF3B30}));
}

TEST(BackdropPage, PictureRowChoosesAFileAndWarnsWhenItIsGone) {
    corvelane::testkit::TempDir folder;
    const auto picture = folder / "Pictures" / "curtain.png";
    std::filesystem::create_directories(picture.parent_path());
    // The file's contents are never read as an image here.
    std::ofstream(picture) << "not even a picture"; // existence is all the row tests

    SettingsRig rig(withKind(Kind::picture));
    rig.show(backdropPage);
    auto driver = rig.driver();
    EXPECT_TRUE(driver.find("No picture chosen"));
    EXPECT_TRUE(driver.find("Until you choose one, the mesh is used."));
    EXPECT_FALSE(driver.find("Blur"));

    // Cancelled: nothing changes.
    ASSERT_TRUE(driver.click("Choose\u2026"));
    // With `chosenImage` unset the chooser counts as cancelled: it runs once and `picturePath`
    // stays empty.
    EXPECT_EQ(rig.chooserRuns, 1);
    EXPECT_EQ(rig.store->settings().backdropStyle.picturePath, std::nullopt);

    // The next chooser run returns this path.
    rig.chosenImage = picture.string();
    ASSERT_TRUE(driver.click("Choose\u2026"));
    EXPECT_EQ(rig.store->settings().backdropStyle.picturePath, picture.string());
    EXPECT_EQ(rig.store->settings().backdropStyle.kind, Kind::picture);
    EXPECT_TRUE(driver.find("curtain.png"));
    EXPECT_FALSE(driver.find("Until you choose one, the mesh is used."));
    EXPECT_FALSE(driver.find("\u26A0\uFE0E The file is missing \u2014 the mesh is used instead."));

    // After the file is deleted, invalidating makes the row check again: it keeps the file name
    // and adds the missing-file warning.
    std::filesystem::remove(picture);
    rig.host->invalidate();
    EXPECT_TRUE(driver.find("curtain.png"));
    EXPECT_TRUE(driver.find("\u26A0\uFE0E The file is missing \u2014 the mesh is used instead."));
}

// The lamp flips the backdrop switch on the store's board; the settings stay equal to `before`.
TEST(BackdropPage, TheLampIsTheBackdropSwitchItself) {
    SettingsRig rig;
    rig.show(backdropPage);
    auto driver = rig.driver();
    EXPECT_EQ(driver.find("Backdrop now")->value, "Off");
    const StageSettings before = rig.store->settings();
    driver.click("Backdrop now");
    EXPECT_TRUE(rig.store->board().isOn(SwitchKind::backdrop));
    EXPECT_EQ(driver.find("Backdrop now")->value, "On");
    EXPECT_EQ(rig.store->settings(), before);
    // A show that holds the backdrop too keeps it when the lamp goes off.
    rig.store->startShow("Started from the menu", false);
    driver.click("Backdrop now");
    EXPECT_FALSE(rig.store->board().isOn(SwitchKind::backdrop));
    // The backdrop effect's entry is still present in the rig's `values` after the lamp goes off.
    EXPECT_TRUE(rig.mac->values.count(EffectKey(EffectKind::backdrop)));
}

// The colour drawn at the preview's top-leading corner (outside the mock window).
RGBA previewCorner(SettingsRig& rig) {
    // Reads one pixel 14 points in from the preview's top-left corner of the rendered window.
    const auto preview = rig.driver().find("Backdrop preview: Wallpaper, blurred");
    EXPECT_TRUE(preview);
    const Image image = rig.host->render();
    return image.colorAt({preview->frame.minX() + 14, preview->frame.minY() + 14});
}

// Compares on a 0–255 scale with a tolerance of 8 per channel.
void expectColor(const RGBA& seen, double r, double g, double b, const std::string& what) {
    EXPECT_NEAR(seen.red * 255, r, 8) << what;
    EXPECT_NEAR(seen.green * 255, g, 8) << what;
    EXPECT_NEAR(seen.blue * 255, b, 8) << what;
}

TEST(BackdropPage, ALiveStoreNeverShowsTheDemoPictureAsTheUsersWallpaper) {
    const StageSettings wallpaper = withKind(Kind::wallpaper);
    // The share of brightness left after darkening; each expected channel is scaled by it.
    const double keep = 1 - wallpaper.backdropStyle.dim;
    {
        // No desktop picture: the dark gradient the real backdrop shows, darkened.
        testkit::LiveRig live;
        SettingsRig rig(live.make());
        rig.store->setSettings(wallpaper);
        rig.show(backdropPage);
        expectColor(previewCorner(rig), 0x3A * keep, 0x3A * keep, 0x44 * keep, "live, no picture");
    }
    {
        // The main screen's picture, shrunk and blurred, darkened.
        testkit::LiveRig live;
        SettingsRig rig(live.make());
        int loads = 0;
        // A counting loader that draws a uniformly filled 1600×1000 picture, so blurring and
        // shrinking leave the colour the same and only the darkening changes it.
        rig.services.desktopPicture = [&loads] {
            ++loads;
            return std::optional(platform::media::Picture::drawn(1600, 1000, [](cairo_t* cr) {
                cairo_set_source_rgb(cr, 0.2, 0.6, 0.3);
                cairo_paint(cr);
            }));
        };
        rig.store->setSettings(wallpaper);
        rig.show(backdropPage);
        expectColor(previewCorner(rig), 0.2 * 255 * keep, 0.6 * 255 * keep, 0.3 * 255 * keep,
                    "live, a picture");
        // Loaded once per appearance, not on every redraw.
        rig.store->editSettings([](StageSettings& s) { s.backdropStyle.dim = 0.1; });
        // Changing `dim` and redrawing must not call the loader again, so `loads` stays at 1.
        rig.host->update();
        EXPECT_EQ(loads, 1);
    }
    {
        // A demo store draws the demo Mac's picture, not the gradient.
        SettingsRig rig(wallpaper);
        rig.show(backdropPage);
        const RGBA corner = previewCorner(rig);
        // Sum of per-channel differences from the darkened gradient colour; more than 30 shows the
        // demo store draws something other than that gradient.
        const double distance = std::abs(corner.red * 255 - 0x3A * keep) +
                                std::abs(corner.green * 255 - 0x3A * keep) +
                                std::abs(corner.blue * 255 - 0x44 * keep);
        EXPECT_GT(distance, 30);
    }
}

} // namespace
} // namespace corvelane
