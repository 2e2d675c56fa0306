/*
 * Drives the Presenter, which shows the emulated screen in an X window on a shared Xvfb server and
 * feeds X input back into the window server's events. Each test builds a fixture over twoAppDesk,
 * a presenter on its server and RunLoop, and a second xcb connection. That connection sends
 * synthetic button and key events straight to the presenter's window, and runUntil turns the loop
 * until the expected effect shows. SetUp waits for the first drawn frame, so tests can read pixels
 * and send input at once.
 */
#include "Platform/Runtime/RunLoop.hpp"
#include "Platform/Screen/Presenter.hpp"
#include "Platform/Screen/XKeyMap.hpp"
#include "Platform/UI/KeyMonitor.hpp"
#include "ScreenFixture.hpp"
#include "Support/Xvfb.hpp"

#include <cstring>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

using namespace screentest;
namespace KeyCode = platform::ui::KeyCode;

namespace {

// One X server for the suite; each test gets its own presenter on it.
class PresenterTest : public ::testing::Test {
protected:
    // The X server is started once for the suite and deleted after the last test. Tests share it,
    // but never a presenter or a connection.
    static void SetUpTestSuite() { xvfb = new corvelane::testkit::Xvfb(); }
    static void TearDownTestSuite() {
        delete xvfb;
        xvfb = nullptr;
    }

    void SetUp() override {
        HostState state = twoAppDesk();
        // The flag is set in the copied state before the fixture takes it, since the host is built
        // from that state.
        state.accessibilityTrusted = true;
        fixture = std::make_unique<ScreenFixture>(state);
        presenter = std::make_unique<Presenter>(fixture->server, loop, xvfb->display());
        // The test's own connection plays the user's hands.
        hands = xcb_connect(xvfb->display().c_str(), nullptr);
        ASSERT_EQ(xcb_connection_has_error(hands), 0);
        keyboard = XKeyboardMapping::read(hands);
        // Tests read pixels and send input right away, so the presenter must have drawn at least
        // one frame first.
        ASSERT_TRUE(runUntil([&] { return presenter->framesDrawn() > 0; }));
    }

    void TearDown() override {
        // The presenter goes first, while the loop and fixture it was built on still exist. The
        // test's connection is closed only if SetUp got far enough to open it.
        presenter.reset();
        if (hands) {
            xcb_disconnect(hands);
        }
    }

    // Turns the loop until `done` holds (it waits on the X connection, never sleeps blindly).
    bool runUntil(const std::function<bool()>& done) {
        // At most 500 turns of up to 0.02 s each, so a condition that never holds gives up after
        // about 10 s and the caller's ASSERT fails.
        for (int i = 0; i < 500 && !done(); ++i) {
            loop.runOnce(0.02);
        }
        return done();
    }

    void send(const void* event) {
        // xcb_send_event takes the fixed 32-byte X event as raw bytes, with no propagation and an
        // empty event mask, aimed at the presenter's window. xcb_flush is needed because xcb
        // buffers requests until then.
        xcb_send_event(hands, 0, presenter->windowID(), 0, static_cast<const char*>(event));
        xcb_flush(hands);
    }

    void click(int x, int y) {
        // Button 1 is pressed then released at window coordinates, which match display points
        // while the scale is 1.
        for (const std::uint8_t type : {XCB_BUTTON_PRESS, XCB_BUTTON_RELEASE}) {
            xcb_button_press_event_t event{};
            event.response_type = type;
            event.detail = 1;
            event.event = presenter->windowID();
            event.event_x = static_cast<std::int16_t>(x);
            event.event_y = static_cast<std::int16_t>(y);
            send(&event);
        }
    }

    void pressKey(std::uint32_t keysym, std::uint16_t state) {
        const auto keycode = keyboard.keycode(keysym);
        // A failed ASSERT here returns only from pressKey, so the calling test carries on.
        ASSERT_TRUE(keycode.has_value());
        for (const std::uint8_t type : {XCB_KEY_PRESS, XCB_KEY_RELEASE}) {
            xcb_key_press_event_t event{};
            event.response_type = type;
            event.detail = *keycode;
            event.event = presenter->windowID();
            // The modifier bits ride in the state field of both the press and the release.
            event.state = state;
            send(&event);
        }
    }

    static corvelane::testkit::Xvfb* xvfb;
    platform::runtime::RunLoop loop;
    std::unique_ptr<ScreenFixture> fixture;
    std::unique_ptr<Presenter> presenter;
    xcb_connection_t* hands = nullptr;
    XKeyboardMapping keyboard;
};

corvelane::testkit::Xvfb* PresenterTest::xvfb = nullptr;

// These are the X core protocol's Control and Mod1 state bits, with Mod1 standing for Option here.
constexpr std::uint16_t controlMask = 4, altMask = 8;

} // namespace

TEST_F(PresenterTest, OpensAWindowOfTheMainDisplayAndDrawsIt) {
    auto* geometry = xcb_get_geometry_reply(hands, xcb_get_geometry(hands, presenter->windowID()), nullptr);
    ASSERT_NE(geometry, nullptr);
    // 1440 × 900 points fit the 1600 × 1000 screen at full size.
    EXPECT_EQ(geometry->width, 1440);
    EXPECT_EQ(geometry->height, 900);
    std::free(geometry);
    EXPECT_EQ(presenter->scale(), 1);

    // The pixel at (700, 500) lies inside both Safari's 80…980 × 140…740 and Mail's 560…1360 ×
    // 60…620. Safari is in front, so the pixel shows Safari's body.
    auto* image = xcb_get_image_reply(
        hands, xcb_get_image(hands, XCB_IMAGE_FORMAT_Z_PIXMAP, presenter->windowID(), 700, 500, 1, 1, ~0u),
        nullptr);
    ASSERT_NE(image, nullptr);
    const std::uint8_t* pixel = xcb_get_image_data(image);
    EXPECT_EQ(pixel[0], 255); // Safari's white window body, as blue, green and red bytes
    EXPECT_EQ(pixel[1], 255);
    EXPECT_EQ(pixel[2], 255);
    std::free(image);
}

TEST_F(PresenterTest, ASyntheticClickReachesTheWindowUnderIt) {
    std::vector<std::pair<int, Point>> clicks;
    std::vector<std::shared_ptr<Window>> panels;
    for (int i = 0; i < 2; ++i) {
        // Level 1000 keeps both panels above Safari and Mail. Their display-space top is 900 −
        // (500 + 100) = 300.
        auto panel = fixture->panel(Rect(200 + 300 * i, 900 - 400, 200, 100), 1000);
        panel->setContentDrawing([](cairo_t*, Size) {});
        panel->onMouseDown = [&clicks, i](const MouseEvent& e) { clicks.emplace_back(i, e.location); };
        panel->orderFrontRegardless();
        panels.push_back(panel);
    }
    click(520, 330); // the second panel spans x 500…700, y 300…400
    ASSERT_TRUE(runUntil([&] { return !clicks.empty(); }));
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks.front().first, 1);
    // The event location is measured from the panel's display-space top-left: 520 − 500 = 20 and
    // 330 − 300 = 30.
    EXPECT_EQ(clicks.front().second, (Point{20, 30}));
    EXPECT_EQ(fixture->server.events().displayMouseLocation(), (Point{520, 330}));
}

TEST_F(PresenterTest, AKeyReachesARegisteredHotKeyAndATapSwallowsKeys) {
    auto& events = fixture->server.events();
    std::vector<std::uint32_t> hotKeys;
    events.hotKeys().installHotKeyHandler([&](EventHotKeyID id) {
        hotKeys.push_back(id.id);
        return noErr;
    });
    EventHotKeyRef ref;
    ASSERT_EQ(events.hotKeys().registerEventHotKey(
                  KeyCode::s, CarbonModifiers::controlKey | CarbonModifiers::optionKey, {0x4352564C, 1}, ref),
              noErr);
    // Control plus Mod1 must match the registration's control and option for the handler to fire
    // with id 1.
    pressKey('s', controlMask | altMask);
    ASSERT_TRUE(runUntil([&] { return !hotKeys.empty(); }));
    EXPECT_EQ(hotKeys, (std::vector<std::uint32_t>{1}));

    // A key window gets plain keys, until a keyboard tap swallows them.
    auto window = std::make_shared<Window>(fixture->server, Rect(300, 300, 400, 200), StyleMask::titled);
    window->setContentView([] { return platform::ui::Text("Settings"); });
    fixture->server.activate();
    window->makeKeyAndOrderFront();
    std::vector<std::uint16_t> typed;
    const auto monitor = platform::ui::addLocalKeyMonitor([&](const platform::ui::KeyEvent& e) {
        typed.push_back(e.keyCode);
        return true;
    });
    // A plain a matches no hot key and reaches the local key monitor.
    pressKey('a', 0);
    ASSERT_TRUE(runUntil([&] { return !typed.empty(); }));
    EXPECT_EQ(typed, (std::vector<std::uint16_t>{KeyCode::a}));

    std::vector<CGEventType> swallowed;
    auto tap = events.taps().tapCreate(CGEventTapLocation::sessionEventTap,
                                       CGEventTapPlacement::headInsertEventTap, CGEventTapOptions::defaultTap,
                                       eventMaskBit(CGEventType::keyDown) | eventMaskBit(CGEventType::keyUp),
                                       [&](CGEventType type, const CGEvent&) -> std::optional<CGEvent> {
                                           swallowed.push_back(type);
                                           return std::nullopt;
                                       });
    ASSERT_NE(tap, nullptr);
    tap->addToRunLoop();
    pressKey('b', 0);
    pressKey('s', controlMask | altMask);
    // b and the hot-key combination each give a key down and a key up, four events in all. The tap
    // returns nothing for each, so neither the monitor nor the hot-key handler sees any of them.
    ASSERT_TRUE(runUntil([&] { return swallowed.size() == 4; }));
    EXPECT_EQ(typed.size(), 1u);
    EXPECT_EQ(hotKeys.size(), 1u);
    // The monitor is removed before the locals it captures by reference go out of scope.
    platform::ui::removeKeyMonitor(*monitor);
}
