/*
 * Tests the scenery hub, which turns overlay effects on and off. Each effect builds one panel per
 * screen, except the countdown, which reuses a single panel centred on the main screen. The tests
 * check panel settings, repeated calls to set, rebuilds on screensChanged, where the backdrop sits
 * relative to the tracked front window, loading of desktop pictures, refusals, and the menu bar
 * divider. State is changed through host->change and read back from the host's window list. Styles
 * and spotlight settings reach the hub as callbacks it reads when it builds an effect.
 */
#include "Corvelane/RealSystem/WindowList.hpp"
#include "Corvelane/Scenery/Wallpaper.hpp"
#include "Platform/Media/Picture.hpp"
#include "Platform/Media/PictureFile.hpp"
#include "Support/SceneryFixture.hpp"

#include <fstream>
#include <limits>

namespace corvelane {
namespace {

using namespace platform::screen;
using platform::media::Picture;
namespace pid = platform::host::emulatedPID;
using testkit::failure;

class SceneryHubTest : public testkit::SceneryTest {
protected:
    // The numbers of the host's window list, front to back.
    std::vector<std::int64_t> order() {
        // Collects the window numbers in the host's own list order, which the backdrop ordering
        // test reads as front to back.
        std::vector<std::int64_t> numbers;
        for (const auto& record : host->state().windows) {
            numbers.push_back(record.number);
        }
        return numbers;
    }
    std::ptrdiff_t position(std::int64_t number) {
        const auto all = order();
        // Returns the index of the window number; a number that is not listed returns the list's
        // size.
        return std::find(all.begin(), all.end(), number) - all.begin();
    }
};

BackdropStyle colorStyle(std::uint32_t rgb) {
    // Starts from the standard style and changes only the kind and a one-colour list, so a panel's
    // centre pixel shows exactly that colour.
    auto style = BackdropStyle::standard();
    style.kind = BackdropStyle::Kind::color;
    style.colors = {rgb};
    return style;
}

TEST_F(SceneryHubTest, EveryOverlayFollowsThePanelRecipeOnEveryScreen) {
    // The second screen is 640 × 400 at (800, 100), to the right of the 800 × 500 main screen.
    addSecondDisplay();
    host->change([](auto& state) { state.accessibilityTrusted = true; });
    for (const auto kind :
         {EffectKind::desktopIcons, EffectKind::backdrop, EffectKind::spotlight, EffectKind::keyboardLock}) {
        scenery->set(kind, true);
    }
    // The countdown has no on/off switch; show(3) puts up its panel.
    scenery->countdown->show(3);

    const std::vector<Rect> screens{Rect(0, 0, 800, 500), Rect(800, 100, 640, 400)};
    // The backdrop alone expects allSpacesNotAuxiliary; every other overlay expects allSpaces.
    const std::uint64_t allSpaces = 0x151, allSpacesNotAuxiliary = 0x51;
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<ScenePanel>> panels;
        std::int32_t level;
        std::uint64_t behavior;
        bool ignoresMouse;
        SharingType sharing;
        std::vector<Rect> frames;
    };
    // The spotlight keeps (panel, view) pairs, so only the panels are taken for the common checks.
    std::vector<std::shared_ptr<ScenePanel>> spots;
    for (const auto& [panel, view] : scenery->spot->panels) {
        spots.push_back(panel);
    }
    // Only the spotlight and the countdown ignore the mouse, and only the countdown has sharing
    // none. The countdown's single frame is centred: (800 − 300) / 2 = 250 and (500 − 300) / 2 =
    // 100.
    const std::vector<Case> cases = {
        {"desktop cover", scenery->cover->panels, std::numeric_limits<std::int32_t>::min() + 46, allSpaces,
         false, SharingType::readOnly, screens},
        {"backdrop", scenery->backdrop->panels, 0, allSpacesNotAuxiliary, false, SharingType::readOnly,
         screens},
        {"spotlight", spots, 1500, allSpaces, true, SharingType::readOnly, screens},
        {"countdown",
         {scenery->countdown->panel},
         1000,
         allSpaces,
         true,
         SharingType::none,
         {Rect(250, 100, 300, 300)}},
        {"keyboard lock", scenery->lock->panels, 1000, allSpaces, false, SharingType::readOnly, screens},
    };
    for (const auto& c : cases) {
        // ASSERT here ensures frames[i] is never read past the end when a case has the wrong panel
        // count.
        ASSERT_EQ(c.panels.size(), c.frames.size()) << c.name;
        for (std::size_t i = 0; i < c.panels.size(); ++i) {
            const auto& panel = *c.panels[i];
            EXPECT_EQ(panel.level(), c.level) << c.name;
            EXPECT_EQ(panel.collectionBehavior(), c.behavior) << c.name;
            EXPECT_EQ(panel.ignoresMouseEvents(), c.ignoresMouse) << c.name;
            EXPECT_EQ(panel.sharingType(), c.sharing) << c.name;
            EXPECT_EQ(panel.frame(), c.frames[i]) << c.name << " " << i;
            EXPECT_EQ(panel.styleMask(), StyleMask::nonactivatingPanel) << c.name;
            EXPECT_FALSE(panel.canBecomeKeyWindow() || panel.canBecomeMainWindow()) << c.name;
            EXPECT_FALSE(panel.isOpaque() || panel.hasShadow() || panel.isMovable()) << c.name;
            EXPECT_FALSE(panel.hidesOnDeactivate() || panel.isReleasedWhenClosed()) << c.name;
            EXPECT_TRUE(panel.backgroundColor().isClear()) << c.name;
            EXPECT_TRUE(panel.isVisible()) << c.name;
        }
    }
    // This app's panels are in the window list as its windows.
    const auto& windows = host->state().windows;
    // Four per-screen effects on two screens, plus the one countdown panel, make 9 windows.
    EXPECT_EQ(
        std::count_if(windows.begin(), windows.end(), [&](const auto& w) { return w.ownerPID == selfPID(); }),
        9);
}

TEST_F(SceneryHubTest, ShowingTwiceChangesNothingAndShowingAfterHidingBuildsAfresh) {
    // Turning an effect on twice must leave the window order alone, which shows the second call
    // built nothing. Turning it off twice must also be harmless.
    for (const auto kind : {EffectKind::desktopIcons, EffectKind::backdrop, EffectKind::spotlight}) {
        scenery->set(kind, true);
        const auto before = order();
        scenery->set(kind, true);
        EXPECT_EQ(order(), before) << rawValue(kind);
        EXPECT_TRUE(scenery->isOn(kind)) << rawValue(kind);
        scenery->set(kind, false);
        scenery->set(kind, false);
        EXPECT_FALSE(scenery->isOn(kind)) << rawValue(kind);
    }
    // Once its effect is off, neither the backdrop's timer nor the spotlight's is left running.
    EXPECT_FALSE(scenery->backdrop->timer.isRunning());
    EXPECT_FALSE(scenery->spot->timer.isRunning());
    const auto& windows = host->state().windows;
    EXPECT_TRUE(
        std::none_of(windows.begin(), windows.end(), [&](const auto& w) { return w.ownerPID == selfPID(); }));

    scenery->set(EffectKind::desktopIcons, true);
    const auto first = scenery->cover->panels.front()->windowNumber();
    scenery->set(EffectKind::desktopIcons, false);
    scenery->set(EffectKind::desktopIcons, true);
    // A different window number after turning the cover off and on again shows the panel was built
    // anew rather than reused.
    EXPECT_NE(scenery->cover->panels.front()->windowNumber(), first);
}

TEST_F(SceneryHubTest, TheBackdropKeepsItsFirstStyleUntilHidden) {
    scenery->backdropStyle = [] { return colorStyle(0xCC0000); };
    scenery->set(EffectKind::backdrop, true);
    scenery->backdropStyle = [] { return colorStyle(0x0000CC); };
    scenery->set(EffectKind::backdrop, true);
    // The second, blue style is ignored while the backdrop is up; the centre pixel is still the
    // first style's red.
    EXPECT_EQ(drawn(*scenery->backdrop->panels.front()).pixel(400, 250),
              platform::media::argb(255, 0xCC, 0, 0));
    scenery->set(EffectKind::backdrop, false);
    // After hiding, showing again reads the callback afresh and draws blue.
    scenery->set(EffectKind::backdrop, true);
    EXPECT_EQ(drawn(*scenery->backdrop->panels.front()).pixel(400, 250),
              platform::media::argb(255, 0, 0, 0xCC));
}

TEST_F(SceneryHubTest, ScreensChangedRebuildsCoverBackdropAndSpotlightOnly) {
    host->change([](auto& state) { state.accessibilityTrusted = true; });
    scenery->backdropStyle = [] { return colorStyle(0xCC0000); };
    for (const auto kind :
         {EffectKind::desktopIcons, EffectKind::backdrop, EffectKind::spotlight, EffectKind::keyboardLock}) {
        scenery->set(kind, true);
    }
    scenery->countdown->show(2);
    // Copies of the lock's panels and the countdown's panel are kept, to prove below that the
    // rebuild left them alone.
    const auto lockPanels = scenery->lock->panels;
    const auto countdownPanel = scenery->countdown->panel;

    addSecondDisplay();
    scenery->backdropStyle = [] { return colorStyle(0x0000CC); };
    // The spotlight callback returns a (radius, dim) pair, here 60 and 0.3, which the rebuilt
    // views must carry.
    scenery->spotlight = [] { return std::pair(60.0, 0.3); };
    // screensChanged rebuilds only the effects that are on and rereads their callbacks: the new
    // backdrop panel shows blue, not the first style's red.
    scenery->screensChanged();

    EXPECT_EQ(scenery->cover->panels.size(), 2u);
    ASSERT_EQ(scenery->backdrop->panels.size(), 2u);
    EXPECT_EQ(drawn(*scenery->backdrop->panels.back()).pixel(10, 10), platform::media::argb(255, 0, 0, 0xCC));
    ASSERT_EQ(scenery->spot->panels.size(), 2u);
    for (const auto& [panel, view] : scenery->spot->panels) {
        EXPECT_EQ(view->radius, 60);
        EXPECT_EQ(view->dim, 0.3);
    }
    // Each spotlight view's origin is its own screen's frame origin, here the second screen's
    // (800, 100).
    EXPECT_EQ(scenery->spot->panels.back().second->screenOrigin, (Point{800, 100}));
    EXPECT_EQ(scenery->lock->panels, lockPanels); // a screen added while locked has no card
    EXPECT_EQ(scenery->countdown->panel, countdownPanel);

    // Nothing up: nothing is built.
    for (const auto kind : {EffectKind::desktopIcons, EffectKind::backdrop, EffectKind::spotlight}) {
        scenery->set(kind, false);
    }
    // With the three effects off, a screen change must build nothing.
    scenery->screensChanged();
    EXPECT_TRUE(scenery->cover->panels.empty() && scenery->backdrop->panels.empty() &&
                scenery->spot->panels.empty());
}

TEST_F(SceneryHubTest, TheBackdropSitsJustBehindTheTrackedAppsFrontWindowElseAtTheBack) {
    scenery->set(EffectKind::backdrop, true);
    const auto panel = scenery->backdrop->panels.front()->windowNumber();
    // No app tracked yet: behind every normal window.
    EXPECT_EQ(position(panel), static_cast<std::ptrdiff_t>(order().size()) - 1);

    mac.frontTracker->start(); // Safari is in front
    const auto safari = WindowList::frontWindowNumber(mac, pid::safari);
    ASSERT_TRUE(safari);
    // One second of scheduler time runs the timer that re-settles the backdrop behind the front
    // window.
    scheduler.advance(1); // the re-settling timer
    // position + 1 means directly behind the front app's front window.
    EXPECT_EQ(position(panel), position(*safari) + 1);

    // Mail comes forward: the store's tracker callback re-orders at once.
    mac.frontTracker->onChange = [this] { scenery->backdrop->orderBehindFront(); };
    host->activate(pid::mail);
    const auto mail = WindowList::frontWindowNumber(mac, pid::mail);
    EXPECT_EQ(position(panel), position(*mail) + 1);

    // Mail closes its last window: within a second the backdrop goes to the back.
    host->change([](auto& state) {
        // All of Mail's windows are removed, leaving no front window to sit behind.
        std::erase_if(state.windows, [](const auto& w) { return w.ownerPID == pid::mail; });
    });
    // The timer sees the front app has no window and sends the backdrop to the back.
    scheduler.advance(1);
    EXPECT_EQ(position(panel), static_cast<std::ptrdiff_t>(order().size()) - 1);
}

TEST_F(SceneryHubTest, TheCoverAndTheWallpaperBackdropShowTheDesktopPicture) {
    const auto picture = temp / "desk.png";
    ASSERT_TRUE(platform::media::writePNG(Picture::drawn(160, 100,
                                                         [](cairo_t* cr) {
                                                             cairo_set_source_rgb(cr, 0.2, 0.4, 0.6);
                                                             cairo_paint(cr);
                                                         }),
                                          picture));
    std::filesystem::create_directory(temp / "folder");
    // A file that exists but is not a PNG must fail to load, just as a missing path or a folder
    // does.
    std::ofstream(temp / "broken.png") << "not a picture";
    addSecondDisplay();
    const auto setPicture = [&](std::optional<std::filesystem::path> path) {
        host->change([&](auto& state) {
            state.displays.front().desktopPicture = path ? std::optional(path->string()) : std::nullopt;
        });
    };
    // No picture set, a missing file, a folder and an unreadable file each give nullptr.
    for (const auto& path : std::vector<std::optional<std::filesystem::path>>{
             std::nullopt, temp / "missing.png", temp / "folder", temp / "broken.png"}) {
        setPicture(path);
        EXPECT_EQ(Wallpaper::image(mac, server.screens().front()), nullptr) << path.value_or("none");
    }
    setPicture(picture);
    ASSERT_TRUE(Wallpaper::image(mac, server.screens().front()));

    scenery->set(EffectKind::desktopIcons, true);
    // The picture's 0.2, 0.4, 0.6 times 255 give 51, 102, 153.
    const auto blue = platform::media::argb(255, 51, 102, 153);
    EXPECT_EQ(drawn(*scenery->cover->panels.front()).pixel(400, 250), blue);
    // The second screen has no picture: the cover's fallback colour.
    EXPECT_EQ(drawn(*scenery->cover->panels.back()).pixel(10, 10), platform::media::argb(255, 21, 16, 13));

    auto style = BackdropStyle::standard();
    style.kind = BackdropStyle::Kind::wallpaper;
    // Dim 0 leaves the blurred picture undimmed, and blurring a one-colour picture keeps that
    // colour, so the pixel must match exactly.
    style.dim = 0;
    // The lambda captures style by reference; style lives until the end of the test.
    scenery->backdropStyle = [&] { return style; };
    scenery->set(EffectKind::backdrop, true);
    EXPECT_EQ(drawn(*scenery->backdrop->panels.front()).pixel(400, 250),
              blue); // blurred, one colour all over
}

TEST_F(SceneryHubTest, TheCountdownReusesOnePanelCentredOnTheMainScreen) {
    scenery->countdown->show(3);
    const auto panel = scenery->countdown->panel;
    scenery->countdown->show(2);
    scenery->countdown->show(1);
    // Later calls to show reuse the first panel and only update the model's value.
    EXPECT_EQ(scenery->countdown->panel, panel);
    EXPECT_EQ(scenery->countdown->model->value(), 1);
    EXPECT_EQ(panel->frame(), Rect(250, 100, 300, 300));

    // Ordered out by the store, it comes back on the next show; with no screen it stays put.
    panel->orderOut();
    // The panel is ordered out as the store would, and the display is then taken offline, to see
    // what the next show does with no screen.
    host->change([](auto& state) { state.displays.front().online = false; });
    scenery->countdown->show(3);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(scenery->countdown->model->value(), 3);
}

TEST_F(SceneryHubTest, WithoutAScreenNoOverlayIsUp) {
    host->change([](auto& state) {
        state.displays.front().online = false;
        state.accessibilityTrusted = true;
    });
    // With the display offline, each of these effects refuses to come on and starts no timer.
    for (const auto kind : {EffectKind::desktopIcons, EffectKind::backdrop, EffectKind::spotlight}) {
        scenery->set(kind, true);
        EXPECT_FALSE(scenery->isOn(kind)) << rawValue(kind);
    }
    EXPECT_FALSE(scenery->backdrop->timer.isRunning());
    EXPECT_FALSE(scenery->spot->timer.isRunning());
    // The lock would swallow every key with no card to end it: refused, nothing installed.
    EXPECT_EQ(failure([&] { scenery->set(EffectKind::keyboardLock, true); }),
              "There's no screen to show the keyboard lock on");
    EXPECT_FALSE(scenery->isOn(EffectKind::keyboardLock));
}

TEST_F(SceneryHubTest, TestRunsAreRefusedBeforeAnythingChangesButReadsAnswer) {
    scenery->set(EffectKind::desktopIcons, true);
    // In test-run mode every set call is refused, even turning an effect off, while isOn still
    // answers. The cover turned on earlier stays on, and darkMode reads off.
    useEnvironment(true);
    for (const auto kind : allEffectKinds) {
        EXPECT_EQ(failure([&] { scenery->set(kind, false); }), "<refused in test run>") << rawValue(kind);
    }
    EXPECT_TRUE(scenery->isOn(EffectKind::desktopIcons));
    EXPECT_FALSE(scenery->isOn(EffectKind::darkMode));
}

// A divider that exists only when installed. Collapsing it while not installed throws the same
// failure the hub reports when it has no divider at all.
class FakeDivider : public MenuBarDivider {
public:
    // Whether the divider is present; hasDivider reports this flag.
    bool installed = false;
    bool collapsed = false;
    bool hasDivider() const override { return installed; }
    bool isCollapsed() const override { return collapsed; }
    void setCollapsed(bool value) override {
        if (!installed) {
            throw StageError::failed(std::string(dividerOffSentence));
        }
        collapsed = value;
    }
};

TEST_F(SceneryHubTest, TheMenuBarTidyIsTheDividersCollapse) {
    // With no divider set at all, the hub refuses either way with the divider-off sentence.
    EXPECT_EQ(failure([&] { scenery->set(EffectKind::menuBarTidy, true); }), "The menu bar divider is off");
    EXPECT_FALSE(scenery->hasMenuBarDivider());
    const auto divider = std::make_shared<FakeDivider>();
    scenery->menuBarTidy = divider;
    // With a divider set but not installed, the refusal comes from setCollapsed itself.
    EXPECT_EQ(failure([&] { scenery->set(EffectKind::menuBarTidy, false); }), "The menu bar divider is off");
    divider->installed = true;
    EXPECT_TRUE(scenery->hasMenuBarDivider());
    // Once installed, the menuBarTidy effect's isOn follows the divider's collapsed state.
    scenery->set(EffectKind::menuBarTidy, true);
    EXPECT_TRUE(scenery->isOn(EffectKind::menuBarTidy));
    scenery->set(EffectKind::menuBarTidy, false);
    EXPECT_FALSE(scenery->isOn(EffectKind::menuBarTidy));
}

} // namespace
} // namespace corvelane
