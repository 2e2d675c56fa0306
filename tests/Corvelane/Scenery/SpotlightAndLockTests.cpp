/*
 * Tests the spotlight and keyboard-lock effects of the scenery against an emulated host, event
 * source and scheduler from the fixture. The spotlight tests check that the pointer reaches every
 * display's panel in AppKit's bottom-up space, that it is polled once per frame only when the host
 * is not watched, and that re-showing keeps the first radius and dim. The keyboard-lock tests add
 * a listen-only witness tap behind the lock's tap, so that they can check which events the lock
 * swallows and which it lets through.
 */
#include "Platform/Media/Picture.hpp"
#include "Platform/UI/TestDriver.hpp"
#include "Support/SceneryFixture.hpp"

namespace corvelane {
namespace {

using namespace platform::screen;
using platform::host::HostCall;
using platform::media::alphaOf;
using platform::media::Picture;
namespace KeyCode = platform::ui::KeyCode;
using platform::ui::KeyEvent;
using testkit::failure;

class SpotlightControllerTest : public testkit::SceneryTest {};

TEST_F(SpotlightControllerTest, FollowsThePointerSixtyTimesASecondAndRedrawsOnlyWhenItMoved) {
    addSecondDisplay();
    events.mouseMoved({200, 150}); // displays' space: 200 right of, 150 below the main top left
    // The source yields the radius and the dim; with a radius of 100 and a dim of 0.5, full dim is
    // an alpha near 0.5 × 255, which is the 128 checked below.
    scenery->spotlight = [] { return std::pair(100.0, 0.5); };
    scenery->set(EffectKind::spotlight, true);
    const auto& [mainPanel, mainView] = scenery->spot->panels.front();
    // The main display is 500 high, so a y of 150 from its top becomes 500 − 150 = 350 from its
    // bottom.
    EXPECT_EQ(mainView->pointer, (Point{200, 350})) << "pushed at once, in AppKit's space";
    EXPECT_EQ(scenery->spot->last, (Point{200, 350}));

    const Picture main = drawn(*mainPanel);
    EXPECT_EQ(alphaOf(main.pixel(200, 150)), 0u) << "clear at the pointer";
    // x 290 is 90 from the pointer, which is 0.9 of the radius of 100: inside the circle but on
    // its soft edge.
    EXPECT_GT(alphaOf(main.pixel(290, 150)), 20u) << "partly dimmed at 0.9 r";
    EXPECT_LT(alphaOf(main.pixel(290, 150)), 100u);
    EXPECT_NEAR(static_cast<int>(alphaOf(main.pixel(350, 150))), 128, 1) << "dim beyond r";
    const Picture second = drawn(*scenery->spot->panels.back().first);
    // The second display is 640 × 400 and the pointer is not on it, so its corners and its middle
    // are all fully dimmed.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {320, 200}, {639, 399}}) {
        EXPECT_NEAR(static_cast<int>(alphaOf(second.pixel(x, y))), 128, 1)
            << "second screen " << x << "," << y;
    }

    // An unmoved pointer redraws nothing; a moved one is pushed to every screen at the next step.
    const auto damage = server.damageCount();
    // A whole second of steps with a still pointer must leave the damage count unchanged.
    scheduler.advance(1);
    EXPECT_EQ(server.damageCount(), damage);
    events.mouseMoved({900, 50}); // onto the second display
    // The move is not pushed at once; it waits for the next frame tick.
    EXPECT_EQ(mainView->pointer, (Point{200, 350}));
    scheduler.advance(1.0 / 60);
    EXPECT_GT(server.damageCount(), damage);
    for (const auto& [panel, view] : scenery->spot->panels) {
        // Every panel gets the same global point: 500 − 50 = 450.
        EXPECT_EQ(view->pointer, (Point{900, 450}));
    }
    // The second display starts at x 800, so the pointer at 900 lands on that panel's pixel (100,
    // 50).
    EXPECT_EQ(alphaOf(drawn(*scenery->spot->panels.back().first).pixel(100, 50)), 0u);
    EXPECT_NEAR(static_cast<int>(alphaOf(drawn(*mainPanel).pixel(200, 150))), 128, 1);

    // Shown again, it starts from scratch.
    scenery->set(EffectKind::spotlight, false);
    // (−1, −1) marks "no pointer yet", so the next show pushes the first position whatever it is.
    EXPECT_EQ(scenery->spot->last, (Point{-1, -1}));
    scheduler.advance(1);
    EXPECT_EQ(scenery->spot->last, (Point{-1, -1})) << "no timer while down";
}

// In the live app a watcher tells of every change of the host's state file, so a still pointer
// costs no polling at all: the spotlight follows moves from here and from outside as they come.
TEST_F(SpotlightControllerTest, WhileTheHostIsWatchedAStillPointerCostsNoPolling) {
    // One poll is 1/60 ≈ 0.0167 s, so 0.02 covers exactly one tick.
    constexpr double aFrame = 0.02; // a little more than one poll
    events.setHostWatched(true);
    scenery->set(EffectKind::spotlight, true);
    const auto& view = scenery->spot->panels.front().second;
    scheduler.advance(aFrame);
    // With the host watched, no polling timer runs once the first frame is shown.
    EXPECT_FALSE(scenery->spot->timer.isRunning());
    const auto reads = host->callCount(HostCall::screens);
    scheduler.advance(1);
    EXPECT_EQ(host->callCount(HostCall::screens), reads) << "the host is not read while nothing moves";

    events.mouseMoved({10, 20});
    scheduler.advance(aFrame);
    EXPECT_EQ(view->pointer, (Point{10, 480}));
    // A move made outside the app reaches the spotlight only through the host's state file and the
    // change notice that follows.
    host->change([](auto& state) { state.mouseLocation = Point{300, 100}; });
    events.hostChanged();
    scheduler.advance(aFrame);
    // (300, 100) flips to (300, 500 − 100).
    EXPECT_EQ(view->pointer, (Point{300, 400}));

    scenery->set(EffectKind::spotlight, false);
    events.mouseMoved({50, 50});
    EXPECT_FALSE(scenery->spot->timer.isRunning()) << "no longer told once down";
}

TEST_F(SpotlightControllerTest, ShowingWhileUpKeepsTheFirstRadiusAndDim) {
    scenery->set(EffectKind::spotlight, true);
    // Changing the source while the spotlight is up must not reach the panels already shown, as
    // the checks below show.
    scenery->spotlight = [] { return std::pair(40.0, 0.9); };
    scenery->set(EffectKind::spotlight, true);
    EXPECT_EQ(scenery->spot->panels.size(), 1u);
    EXPECT_EQ(scenery->spot->panels.front().second->radius, 110);
    EXPECT_EQ(scenery->spot->panels.front().second->dim, 0.55);
}

// Every lock test runs on two displays, with a witness tap placed behind the lock's own tap.
class KeyboardLockTest : public testkit::SceneryTest {
protected:
    void SetUp() override {
        SceneryTest::SetUp();
        addSecondDisplay();
        // A listen-only tap behind ours sees what the lock lets through.
        witness = events.taps().tapCreate(
            CGEventTapLocation::sessionEventTap, CGEventTapPlacement::tailAppendEventTap,
            CGEventTapOptions::listenOnly, ~std::uint64_t{0}, [this](CGEventType type, const CGEvent& event) {
                seen.push_back(type);
                return event;
            });
        witness->addToRunLoop();
        // Each request the card's button makes is counted here, so a test can check that a click
        // asks for the unlock without ending the lock.
        scenery->onUnlockRequest = [this] { ++unlockRequests; };
    }
    void trust(bool trusted) {
        host->change([trusted](auto& state) { state.accessibilityTrusted = trusted; });
    }
    // Every kind of keyboard event, then the pointer's.
    void typeEverything() {
        seen.clear();
        events.keyDown(KeyEvent::key(KeyCode::a));
        events.keyUp(KeyEvent::key(KeyCode::a));
        events.flagsChanged(platform::ui::ModifierFlags::shift);
        events.systemKey();
        events.mouseMoved({5, 5});
    }
    std::size_t lockPanelsOnScreen() {
        // Lock panels are the only windows at the screen-saver level, so counting those counts the
        // lock's panels on screen.
        const auto& windows = host->state().windows;
        return static_cast<std::size_t>(std::count_if(windows.begin(), windows.end(), [](const auto& w) {
            return w.layer == WindowLevel::screenSaver;
        }));
    }

    std::shared_ptr<EventTap> witness;
    std::vector<CGEventType> seen;
    int unlockRequests = 0;
};

TEST_F(KeyboardLockTest, RefusalsInstallNothing) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"not trusted", [this] { trust(false); },
         "Allow Corvelane in Privacy & Security \xE2\x80\xBA Accessibility"},
        {"tap refused",
         [this] {
             trust(true);
             // Trust is granted, so the refusal comes from the host failing the event-tap creation
             // call.
             host->injectFault(HostCall::eventTapCreate, {-1, std::nullopt, 1});
         },
         "macOS didn't allow the keyboard lock"},
        {"no screen",
         [this] {
             trust(true);
             host->change([](auto& state) {
                 for (auto& display : state.displays) {
                     display.online = false;
                 }
             });
         },
         "There's no screen to show the keyboard lock on"},
    };
    // The cases run one after another on a single fixture, and each one arranges only what it
    // changes.
    for (const auto& c : cases) {
        c.arrange();
        // failure runs the call and yields the message it reported, which must be the sentence
        // shown to the user.
        EXPECT_EQ(failure([&] { scenery->set(EffectKind::keyboardLock, true); }), c.expected) << c.name;
        EXPECT_FALSE(scenery->isOn(EffectKind::keyboardLock)) << c.name;
        EXPECT_TRUE(scenery->lock->panels.empty()) << c.name;
        EXPECT_EQ(lockPanelsOnScreen(), 0u) << c.name;
        typeEverything();
        EXPECT_EQ(seen.size(), 5u) << c.name << ": every key still gets through";
    }
}

TEST_F(KeyboardLockTest, SwallowsKeysLetsThePointerThroughAndEndsOnlyWhenUnlocked) {
    trust(true);
    scenery->set(EffectKind::keyboardLock, true);
    EXPECT_TRUE(scenery->isOn(EffectKind::keyboardLock));
    EXPECT_EQ(events.keyDown(KeyEvent::key(KeyCode::a)), KeyDelivery::swallowed);
    typeEverything();
    // The lock swallows all four keyboard events, and only the pointer move reaches the tap behind
    // it.
    EXPECT_EQ(seen, std::vector<CGEventType>{CGEventType::mouseMoved});

    // Dims every screen; only the main one has the card.
    ASSERT_EQ(scenery->lock->panels.size(), 2u);
    platform::ui::TestDriver mainCard(*scenery->lock->panels.front()->contentHost());
    platform::ui::TestDriver otherCard(*scenery->lock->panels.back()->contentHost());
    EXPECT_TRUE(mainCard.find("KEYBOARD LOCKED"));
    EXPECT_FALSE(otherCard.find("KEYBOARD LOCKED"));
    // The main panel covers the whole 800 × 500 main display.
    EXPECT_EQ(scenery->lock->panels.front()->frame(), Rect(0, 0, 800, 500));

    // The system turns the tap off: it is turned on again and keys stay locked.
    events.taps().disableTap(*scenery->lock->tap, CGEventType::tapDisabledByUserInput);
    EXPECT_TRUE(scenery->lock->tap->isEnabled());
    EXPECT_EQ(events.keyDown(KeyEvent::key(KeyCode::escape)), KeyDelivery::swallowed);

    // A click on the card's button reaches it and asks for the unlock; the lock itself stays.
    const auto button = mainCard.find("Done cleaning");
    ASSERT_TRUE(button);
    // The card's frame is in the main panel, whose origin matches the display space, so its middle
    // can be clicked as it is.
    const Point at{button->frame.midX(), button->frame.midY()}; // the main display starts at 0, 0
    events.mouseDown(at, MouseButton::left);
    events.mouseUp(at, MouseButton::left);
    EXPECT_EQ(unlockRequests, 1);
    EXPECT_TRUE(scenery->isOn(EffectKind::keyboardLock));

    // Locking again, even without trust now, neither fails nor adds cards.
    trust(false);
    // The lock is already on, so the trust check is not run again and no second set of panels is
    // added.
    scenery->set(EffectKind::keyboardLock, true);
    EXPECT_EQ(lockPanelsOnScreen(), 2u);

    scenery->set(EffectKind::keyboardLock, false);
    EXPECT_FALSE(scenery->isOn(EffectKind::keyboardLock));
    EXPECT_TRUE(scenery->lock->panels.empty());
    EXPECT_EQ(lockPanelsOnScreen(), 0u);
    typeEverything();
    // Once unlocked, all five events reach the witness again.
    EXPECT_EQ(seen.size(), 5u);
    // Turning the lock off twice must neither fail nor throw.
    scenery->set(EffectKind::keyboardLock, false); // unlocking when not locked
}

} // namespace
} // namespace corvelane
