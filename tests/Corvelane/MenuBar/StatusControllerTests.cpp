/*
 * Tests the menu bar status item: the fixture builds a StatusController over the emulated server,
 * with a fixed 360×200 dropdown content and a reduce-motion answer read from the fixture, and
 * installs it into the store. Tests then drive the store with startShow, demoAdvance, editSettings
 * or stopShow and call update, which pulls the new state into the item. They check the button's
 * title, font, image and accessibility text, or click the item through the fixture and check the
 * popover. shoot renders the first screen to a PNG in the gallery folder, beside the assertions.
 */
#include "Corvelane/Dropdown/StageHeader.hpp"
#include "Corvelane/MenuBar/StatusController.hpp"
#include "MenuBarFixture.hpp"
#include "Platform/Media/PictureFile.hpp"
#include "Platform/Screen/Compositor.hpp"
#include "Platform/UI/OffscreenHost.hpp"
#include "Platform/UI/TestDriver.hpp"
#include "Platform/UI/View.hpp"

#include <filesystem>
#include <gmock/gmock.h>

namespace corvelane {
namespace {

using namespace platform::screen;
namespace Flags = platform::ui::ModifierFlags;

class StatusControllerTest : public testkit::MenuBarTest {
protected:
    void SetUp() override {
        MenuBarTest::SetUp();
        // The reduce-motion lambda captures this, so it returns whatever reduceMotion holds when
        // the controller calls it, not its value at construction.
        controller = std::make_shared<StatusController>(
            server, [] { return platform::ui::Rectangle().frame(360, 200); },
            [this] { return reduceMotion; });
        // Every test reaches the item through controller->item, so install must run here before
        // any test body.
        controller->install(*store);
    }

    // Dereferences controller->item, so it only works after install.
    StatusBarButton& button() { return controller->item->button(); }
    Point itemCentre() {
        const auto frame = button().frameOnScreen();
        // A button with no on-screen frame records a failure and yields a default Point, so the
        // test carries on instead of crashing.
        EXPECT_TRUE(frame);
        return frame ? Point{frame->midX(), frame->midY()} : Point{};
    }
    void shoot(const std::string& name) {
        Compositor compositor(server);
        const auto screen = server.screens().front();
        // Renders at scale 2, so the PNG has twice the screen's point size in pixels.
        const auto picture = compositor.render(screen, {.scale = 2});
        const std::filesystem::path folder = SCREEN_GALLERY_DIR;
        // create_directories leaves an existing folder alone, so every shot can call it.
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(platform::media::writePNG(picture, folder / (name + ".png")));
    }

    // Tests flip this before building another controller; the lambda from SetUp reads it on each
    // call.
    bool reduceMotion = false;
    std::shared_ptr<StatusController> controller;
};

TEST_F(StatusControllerTest, InstallsOneItemUnderItsAutosaveName) {
    ASSERT_TRUE(controller->item);
    EXPECT_EQ(controller->item->autosaveName(), "CorvelaneMain");
    EXPECT_EQ(controller->item->length(), StatusItem::variableLength);
    EXPECT_EQ(button().accessibilityLabel(), "Corvelane");
    EXPECT_EQ(button().accessibilityValue(), "Off");
    EXPECT_EQ(button().image()->size.width, 18);
    EXPECT_EQ(button().title(), "");
    EXPECT_EQ(controller->popover.behavior, PopoverBehavior::transient);
    EXPECT_TRUE(controller->popover.animates);

    // A second install must keep the same item, not add a new one, so the pointer is kept for the
    // comparison.
    const auto first = controller->item;
    controller->install(*store);
    EXPECT_EQ(controller->item, first);
    EXPECT_EQ(host->state().statusItems.back().ownerName, "Corvelane");
    shoot("menu-bar-idle");

    reduceMotion = true;
    // This controller is built after reduceMotion is set to true, and its popover then does not
    // animate, while the fixture's controller does.
    StatusController still(
        server, [] { return platform::ui::Rectangle(); }, [this] { return reduceMotion; });
    still.install(*store);
    EXPECT_FALSE(still.popover.animates);
}

TEST_F(StatusControllerTest, TheTitleCountsDownTheStandbyThenShowsTheRunningTime) {
    store->startShow("Started from the menu");
    controller->update(*store);
    // During the standby the title is a leading space and the seconds left, " 3" for the default
    // countdown, in semibold digits.
    EXPECT_EQ(button().title(), " 3");
    EXPECT_EQ(button().titleFont(),
              platform::ui::Font::system(12, platform::ui::FontWeight::semibold).monospacedDigit());
    EXPECT_TRUE(button().image()->isTemplate);
    EXPECT_EQ(button().image()->size.width, 18);
    shoot("menu-bar-standby");

    // Three seconds end the standby and the phase turns live; one more second makes the running
    // time 0:01.
    store->demoAdvance(3, 1);
    ASSERT_TRUE(store->phase().isLive());
    store->demoAdvance(1, 1);
    controller->update(*store);
    EXPECT_EQ(button().title(), " 0:01"); // no limit: it counts up
    EXPECT_EQ(button().titleFont(),
              platform::ui::Font::system(12, platform::ui::FontWeight::medium).monospacedDigit());
    // While live the image is no template and is 22 points wide, not 18.
    EXPECT_FALSE(button().image()->isTemplate);
    EXPECT_EQ(button().image()->size.width, 22);
    EXPECT_EQ(button().image()->accessibilityDescription, "Corvelane: on stage");
    EXPECT_EQ(button().accessibilityValue(), "On stage");
    shoot("menu-bar-live");

    store->editSettings([](StageSettings& settings) { settings.showTimerInMenuBar = false; });
    controller->update(*store);
    // With showTimerInMenuBar off the title is empty even while live.
    EXPECT_EQ(button().title(), "");
}

TEST_F(StatusControllerTest, ALimitedShowCountsDown) {
    store->editSettings([](StageSettings& settings) {
        settings.timeLimitMinutes = 30;
        // With the countdown off the show goes live at once; after one second of a 30-minute limit
        // the title shows 30:00 − 0:01 = 29:59.
        settings.countdown = false;
        settings.showTimerInMenuBar = true;
    });
    store->startShow("Started from the menu");
    store->demoAdvance(1, 1);
    controller->update(*store);
    EXPECT_EQ(button().title(), " 29:59");
}

// The header redraws whenever its lamp blinks, between the store's ticks; a show rarely starts on
// a tick, so reading the clock at redraw would put the header a second ahead of the title.
TEST_F(StatusControllerTest, TheHeaderClockAndTheTitleShowTheSameTimeAcrossATick) {
    store->editSettings([](StageSettings& settings) { settings.countdown = false; });
    store->startShow("Started from the menu");
    ASSERT_TRUE(store->phase().isLive());
    // Builds a fresh offscreen host on each call, so every call is a header redraw at that very
    // moment, read back as the first element's text.
    const auto headerText = [this] {
        platform::ui::OffscreenHost host([s = store] { return platform::ui::View(StageHeader{s}); },
                                         {.width = 360});
        platform::ui::TestDriver driver(host);
        host.update();
        return driver.elements().front().text;
    };
    // The store updates the title on its tick only; the header may redraw at any moment.
    const auto tick = [&](double seconds) {
        store->demoAdvance(seconds, seconds);
        controller->update(*store);
    };
    const auto headerShowsTheTitle = [&](const std::string& clock) {
        EXPECT_EQ(button().title(), " " + clock);
        // The trailing space in the substring makes "0:00" fail to match a longer clock such as
        // "0:001".
        EXPECT_THAT(headerText(), ::testing::HasSubstr("ON STAGE " + clock + " "));
    };

    // After 0.7 s both show 0:00.
    tick(0.7);
    headerShowsTheTitle("0:00");
    // Only the demo clock moves, with no tick, so the header must still show the time of the last
    // tick, 0:00.
    store->demoClock()->advance(0.5);
    headerShowsTheTitle("0:00");
    // The next tick brings the store past one second, and only then do both show 0:01.
    tick(0.5);
    headerShowsTheTitle("0:01");
}

TEST_F(StatusControllerTest, AClickOpensTheDropdownBelowTheItemAndAnotherClosesIt) {
    // The route is set away from home first, so the check after the click shows that opening
    // resets it.
    store->setRoute(PopoverRoute::switches);
    click(itemCentre());
    ASSERT_TRUE(controller->popover.isShown());
    EXPECT_EQ(store->route(), PopoverRoute::home);
    EXPECT_TRUE(server.isActive());
    const Rect bubble = controller->popover.window()->displayFrame();
    // The bubble's top edge sits at or below the status bar's thickness, that is, below the bar.
    EXPECT_GE(bubble.minY(), StatusBar::thickness);
    EXPECT_NEAR(bubble.midX(), itemCentre().x, 1);
    shoot("menu-bar-dropdown-open");

    // A second click on the item closes the open dropdown.
    click(itemCentre());
    EXPECT_FALSE(controller->popover.isShown());

    // The right button and the option key with it open it too.
    click(itemCentre(), MouseButton::right, Flags::option);
    EXPECT_TRUE(controller->popover.isShown());
    EXPECT_TRUE(store->phase().isDark());
}

// The running time widens the item; when the show ends the item shrinks back, and the open
// dropdown moves with it instead of pointing at where it was.
TEST_F(StatusControllerTest, TheOpenDropdownMovesWithTheItemAsItsTimerComesAndGoes) {
    store->startShow("Started from the menu");
    store->demoAdvance(3, 1);
    ASSERT_TRUE(store->phase().isLive());
    // update widens the item with the running time before the click opens the dropdown centred
    // under it.
    controller->update(*store);
    const Rect timed = *button().frameOnScreen();
    click(itemCentre());
    ASSERT_TRUE(controller->popover.isShown());
    EXPECT_NEAR(controller->popover.window()->displayFrame().midX(), timed.midX(), 0.5);

    store->stopShow();
    controller->update(*store);
    const Rect plain = *button().frameOnScreen();
    // Once the show stops the title goes away, and the item must shrink by more than 20 points for
    // the move to be checked.
    ASSERT_LT(plain.width(), timed.width() - 20);
    ASSERT_TRUE(controller->popover.isShown());
    // The dropdown is still open and now centres on the narrower item, within half a point.
    EXPECT_NEAR(controller->popover.window()->displayFrame().midX(), plain.midX(), 0.5);
    shoot("menu-bar-dropdown-after-the-show");
}

TEST_F(StatusControllerTest, AnOptionClickStartsOrStopsAShowWithoutTheDropdown) {
    click(itemCentre(), MouseButton::left, Flags::option);
    EXPECT_FALSE(controller->popover.isShown());
    // The option-left click starts a show with the settings' standby, so standbyUntil is set and
    // only three seconds later is the phase live.
    ASSERT_TRUE(store->phase().standbyUntil()); // the settings' countdown applies
    store->demoAdvance(3, 1);
    ASSERT_TRUE(store->phase().isLive());
    // The show records how it began, here the option-click text.
    EXPECT_EQ(store->show().current()->how, "Started with ⌥-click");

    // A second option-click while live stops the show without opening the dropdown.
    click(itemCentre(), MouseButton::left, Flags::option);
    EXPECT_TRUE(store->phase().isDark());
    EXPECT_FALSE(controller->popover.isShown());

    // This show is in its standby when clicked, so the option-shift click stops it before it goes
    // live.
    store->startShow("Started from the menu");
    // Other keys held beside ⌥ change nothing (but ⌘, with which the item is dragged instead).
    click(itemCentre(), MouseButton::left, Flags::option | Flags::shift);
    EXPECT_TRUE(store->phase().isDark()); // a countdown is cancelled too
}

} // namespace
} // namespace corvelane
