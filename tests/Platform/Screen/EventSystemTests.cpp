#include "Platform/Host/StatusItemPlaces.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/KeyMonitor.hpp"
#include "Platform/UI/Menu.hpp"
#include "Platform/UI/Picker.hpp"
#include "Platform/UI/Slider.hpp"
#include "Platform/UI/TestDriver.hpp"
#include "Platform/UI/TextField.hpp"
#include "ScreenFixture.hpp"

#include <functional>
#include <gtest/gtest.h>

using namespace screentest;
namespace KeyCode = platform::ui::KeyCode;
using platform::ui::KeyEvent;
namespace ModifierFlags = platform::ui::ModifierFlags;

namespace {

// A drawn window that counts the clicks its content gets.
struct ClickCounter {
    std::shared_ptr<Window> window;
    std::vector<Point> downs;
    int ups = 0;
};

ClickCounter clickable(ScreenFixture& f, Rect appKitFrame,
                       std::uint64_t style = StyleMask::nonactivatingPanel) {
    ClickCounter counter;
    counter.window = std::make_shared<Window>(f.server, appKitFrame, style);
    counter.window->setContentDrawing([](cairo_t*, Size) {});
    return counter;
}

// A titled settings window, key, with this app active.
std::shared_ptr<Window> keySettingsWindow(ScreenFixture& f) {
    auto window = std::make_shared<Window>(f.server, Rect(300, 300, 400, 200), StyleMask::titled);
    window->setContentView([] { return platform::ui::Text("Settings"); });
    window->makeKeyAndOrderFront();
    f.server.activate();
    return window;
}

} // namespace

TEST(EventSystem, ClicksReachWhatLiesUnderThePointer) {
    ScreenFixture f; // Safari (80, 140, 900 × 600) in front of Mail (560, 60, 800 × 560)
    auto& events = f.server.events();

    // A panel over Safari takes the click; its content sees it in window coordinates.
    auto panel = clickable(f, Rect(200, 900 - 300, 100, 100)); // display (200, 200)
    panel.window->onMouseDown = [&](const MouseEvent& e) { panel.downs.push_back(e.location); };
    panel.window->onMouseUp = [&](const MouseEvent&) { ++panel.ups; };
    panel.window->orderFrontRegardless();
    events.mouseDown({210, 230}, MouseButton::left);
    events.mouseUp({210, 230}, MouseButton::left);
    EXPECT_EQ(panel.downs, (std::vector<Point>{{10, 30}}));
    EXPECT_EQ(panel.ups, 1);
    EXPECT_EQ(f.host->state().frontPID, pid::safari); // a non-activating panel leaves Safari in front

    // Ignoring mouse events, it lets the click through to Mail where Mail shows.
    panel.window->setFrame(Rect(1200, 900 - 150, 100, 100)); // display (1200, 50) over Mail's title bar
    panel.window->setIgnoresMouseEvents(true);
    events.mouseDown({1210, 70}, MouseButton::left);
    events.mouseUp({1210, 70}, MouseButton::left);
    EXPECT_EQ(panel.downs.size(), 1u);
    EXPECT_EQ(f.host->state().frontPID, pid::mail);
    EXPECT_EQ(f.order().front(), 2002); // Mail's window came to the front with its app

    // The desktop brings Finder forward; a Dock tile its app, with its windows.
    events.mouseDown({20, 800}, MouseButton::left);
    EXPECT_EQ(f.host->state().frontPID, pid::finder);
    const double dockLeft = 720 - (2 * 6 + 5 * 48 + 4 * 6) / 2.0;
    events.mouseDown({dockLeft + 6 + 48 + 6 + 24, 900 - 4 - 30}, MouseButton::left); // second tile: Safari
    EXPECT_EQ(f.host->state().frontPID, pid::safari);
    EXPECT_EQ(f.order().front(), 2001);
}

// As on a Mac, a press of the same button soon after the last one and where it was counts one more
// click; the window's content sees the count.
TEST(EventSystem, PressesInARowAtOnePlaceCountAsADoubleAndATripleClick) {
    ScreenFixture f;
    double now = 100;
    f.server.setClock([&] { return now; });
    auto panel = clickable(f, Rect(200, 900 - 300, 100, 100)); // display (200, 200)
    std::vector<int> counts;
    panel.window->onMouseDown = [&](const MouseEvent& e) { counts.push_back(e.clickCount); };
    panel.window->orderFrontRegardless();
    constexpr double interval = EventSystem::doubleClickInterval;
    struct Press {
        double after; // seconds after the last press
        Point at;
        MouseButton button;
        int expected;
    };
    const auto left = MouseButton::left, right = MouseButton::right;
    const std::vector<Press> presses{
        {10, {250, 250}, left, 1},
        {0.2, {250, 250}, left, 2},
        {interval - 0.01, {253, 252}, left, 3}, // a little apart, just in time
        {0.1, {250, 250}, left, 4},
        {interval + 0.01, {250, 250}, left, 1}, // too late
        {0.1, {250, 260}, left, 1},             // too far
        {0.1, {250, 260}, right, 1},            // another button
        {0.1, {250, 260}, left, 1},
        {0.1, {250, 260}, left, 2},
    };
    std::vector<int> expected;
    for (const auto& press : presses) {
        now += press.after;
        f.server.events().mouseDown(press.at, press.button);
        f.server.events().mouseUp(press.at, press.button);
        expected.push_back(press.expected);
    }
    EXPECT_EQ(counts, expected);
}

TEST(EventSystem, AnotherAppsWindowThatIgnoresTheMouseLetsClicksThrough) {
    ScreenFixture f; // Safari (80, 140, 900 × 600) in front of Mail (560, 60, 800 × 560)
    for (const bool ignoresMouse : {true, false}) {
        // A call app's share frame around the whole display, above the normal windows.
        std::int32_t zoom = 0;
        f.host->change([&](HostState& state) {
            zoom = state.launchApp("us.zoom.xos", "zoom.us", platform::host::ActivationPolicy::regular);
            platform::host::WindowRecord frame;
            frame.ownerPID = zoom;
            frame.layer = 3;
            frame.bounds = Rect(0, 0, 1440, 900);
            frame.ignoresMouseEvents = ignoresMouse;
            state.addWindow(frame);
        });
        f.server.events().mouseDown({1300, 300}, MouseButton::left); // over Mail only
        EXPECT_EQ(f.host->state().frontPID, ignoresMouse ? pid::mail : zoom) << ignoresMouse;
    }
}

TEST(EventSystem, TitledWindowsBecomeKeyCloseAndMoveByTheirTitleBar) {
    ScreenFixture f;
    auto& events = f.server.events();
    auto window = std::make_shared<Window>(f.server, Rect(300, 300, 400, 200), StyleMask::titled);
    window->setContentView([] { return platform::ui::Text("Settings"); });
    window->orderFrontRegardless();
    const Rect frame = window->displayFrame(); // (300, 372, 400 × 228)

    events.mouseDown({frame.minX() + 200, frame.minY() + 100}, MouseButton::left);
    events.mouseUp({frame.minX() + 200, frame.minY() + 100}, MouseButton::left);
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_EQ(f.host->state().frontPID, ::getpid()); // a click on a real window activates the app

    events.mouseDown({frame.minX() + 200, frame.minY() + 10}, MouseButton::left);
    events.mouseMoved({frame.minX() + 250, frame.minY() + 40});
    events.mouseUp({frame.minX() + 250, frame.minY() + 40}, MouseButton::left);
    EXPECT_EQ(window->displayFrame().origin, (Point{frame.minX() + 50, frame.minY() + 30}));

    bool closed = false;
    window->onClose = [&] { closed = true; };
    const Rect moved = window->displayFrame();
    events.mouseDown({moved.minX() + 14, moved.minY() + 14}, MouseButton::left);
    events.mouseUp({moved.minX() + 40, moved.minY() + 14}, MouseButton::left); // released off the light
    EXPECT_FALSE(closed);
    events.mouseDown({moved.minX() + 14, moved.minY() + 14}, MouseButton::left);
    events.mouseUp({moved.minX() + 14, moved.minY() + 14}, MouseButton::left);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(window->isVisible());
}

// A window that moves by its background is dragged from wherever a press meets no control (a
// label, the padding, the title bar); a drag that starts on a control goes to the control.
TEST(EventSystem, AWindowThatMovesByItsBackgroundIsDraggedFromAnywhereButItsControls) {
    namespace ui = platform::ui;
    ScreenFixture f;
    auto& events = f.server.events();
    int pressed = 0;
    std::string name = "Stage";
    double level = 0;
    auto window =
        std::make_shared<Window>(f.server, Rect(300, 200, 400, 400),
                                 StyleMask::titled | StyleMask::closable | StyleMask::fullSizeContentView);
    window->setContentView([&] {
        return ui::VStack({ui::Text("Software Update"), ui::Button("Later", [&] { ++pressed; }),
                           ui::TextField("Name", {[&] { return name; }, [&](std::string v) { name = v; }}),
                           ui::Slider("Level", {[&] { return level; }, [&](double v) { level = v; }}, 0, 1),
                           ui::Text("Notes to select").textSelection(true)})
            .padding(40);
    });
    window->setMovableByWindowBackground(true);
    f.server.activate();
    window->makeKeyAndOrderFront();
    ui::TestDriver driver(*window->contentHost());
    // The middle of an element, or of the frame's corner well inside the padding, on the screen.
    const auto at = [&](const std::string& label) {
        const Rect frame = window->displayFrame();
        const auto found = driver.find(label);
        const Point local = found ? found->frame.center() : Point{12, frame.height() - 12};
        return Point{frame.minX() + local.x, frame.minY() + local.y};
    };
    // A press, a move of (3, 2) and a release there: the window's move.
    const auto drag = [&](Point from) {
        const Point origin = window->displayFrame().origin;
        events.mouseDown(from, MouseButton::left);
        events.mouseMoved({from.x + 3, from.y + 2});
        events.mouseUp({from.x + 3, from.y + 2}, MouseButton::left);
        const Point moved = window->displayFrame().origin;
        return Point{moved.x - origin.x, moved.y - origin.y};
    };

    // Each control had its press: the button was pressed, the field took the focus, the slider
    // moved, the text was selected.
    struct Case {
        const char* what;
        bool moves;
        std::function<bool()> pressedControl;
    };
    const std::vector<Case> cases = {
        {"background", true, nullptr},
        {"Software Update", true, nullptr},
        {"Later", false, [&] { return pressed == 1; }},
        {"Name", false, [&] { return driver.focused().value_or(ui::SemanticElement{}).label == "Name"; }},
        {"Level", false, [&] { return level > 0; }},
        {"Notes to select", false, [&] { return window->contentHost()->selectedText().has_value(); }},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(std::string(c.what) == "background" || driver.find(c.what)) << c.what << driver.dump();
        EXPECT_EQ(drag(at(c.what)), c.moves ? Point(3, 2) : Point(0, 0)) << c.what;
        EXPECT_TRUE(!c.pressedControl || c.pressedControl()) << c.what;
    }
    const Rect frame = window->displayFrame();
    EXPECT_EQ(drag({frame.midX(), frame.minY() + 10}), Point(3, 2)); // the title bar, as ever

    // A window that does not move by its background, or does not move at all, stays where it is.
    window->setMovableByWindowBackground(false);
    EXPECT_EQ(drag(at("background")), Point(0, 0));
    window->setMovableByWindowBackground(true);
    window->setMovable(false);
    EXPECT_EQ(drag(at("background")), Point(0, 0));
    EXPECT_EQ(drag({frame.midX(), frame.minY() + 10}), Point(0, 0));
}

// Drawn content is all background unless it handles clicks itself.
TEST(EventSystem, ADrawnWindowMovesByItsBackgroundUnlessItTakesClicks) {
    ScreenFixture f;
    auto panel = clickable(f, Rect(200, 900 - 300, 100, 100)); // display (200, 200)
    panel.window->setMovableByWindowBackground(true);
    panel.window->orderFrontRegardless();
    auto& events = f.server.events();
    const auto drag = [&] {
        const Point from = panel.window->displayFrame().center();
        events.mouseDown(from, MouseButton::left);
        events.mouseMoved({from.x + 5, from.y + 5});
        events.mouseUp({from.x + 5, from.y + 5}, MouseButton::left);
    };
    drag();
    EXPECT_EQ(panel.window->displayFrame().origin, (Point{205, 205}));
    panel.window->onMouseDown = [&](const MouseEvent& e) { panel.downs.push_back(e.location); };
    drag();
    EXPECT_EQ(panel.window->displayFrame().origin, (Point{205, 205}));
    EXPECT_EQ(panel.downs, (std::vector<Point>{{50, 50}}));
}

TEST(EventSystem, AnotherAppsWindowMovesByItsTitleBarOnly) {
    ScreenFixture f; // Safari (80, 140, 900 × 600) in front of Mail (560, 60, 800 × 560)
    auto& events = f.server.events();
    const auto mail = [&] { return *f.host->state().windows.front().bounds; };
    struct Drag {
        Point from, to;
        MouseButton button;
        Point origin; // Mail's window's afterwards
    };
    const std::vector<Drag> drags = {
        {{1200, 70}, {1100, 200}, MouseButton::left, {460, 190}},  // by the title bar: it follows
        {{1100, 300}, {1000, 400}, MouseButton::left, {460, 190}}, // by its content: it stays
        {{1100, 200}, {900, 100}, MouseButton::right, {460, 190}}, // with the other button: it stays
        {{1100, 200}, {1140, 240}, MouseButton::left, {500, 230}},
    };
    for (const auto& drag : drags) {
        events.mouseDown(drag.from, drag.button);
        events.mouseMoved(drag.to);
        events.mouseUp(drag.to, drag.button);
        EXPECT_EQ(f.order().front(), 2002); // a press brings it in front, with its app
        EXPECT_EQ(f.host->state().frontPID, pid::mail);
        EXPECT_EQ(mail(), Rect(drag.origin, Size{800, 560})) << drag.to.x << ", " << drag.to.y;
    }
}

TEST(EventSystem, CommandDraggingMovesAnyStatusItemAlongTheMenuBarAndItsPlaceIsKept) {
    ScreenFixture f;
    auto& events = f.server.events();
    f.host->change([](HostState& state) {
        platform::host::StatusItemRecord huddle;
        huddle.ownerPID = pid::slack;
        huddle.ownerName = "Slack";
        huddle.title = "Huddle";
        huddle.autosaveName = "Huddle";
        platform::host::addStatusItem(state, huddle);
    });
    auto item = f.server.statusBar().statusItem(StatusItem::variableLength);
    item->button().setImage(StatusImage::symbol("theatermasks", "Corvelane"));
    item->setAutosaveName("CorvelaneMain");
    int actions = 0;
    item->button().action = [&](const StatusItemEvent&) { ++actions; };
    // Right to left, each with the frame the bar records for it.
    const auto bar = [&] {
        std::vector<std::pair<std::string, Rect>> items;
        for (const auto& record : f.host->state().statusItems) {
            items.emplace_back(record.title.empty() ? record.ownerName : record.title,
                               record.frame.value_or(Rect()));
        }
        return items;
    };
    const auto names = [&] {
        std::vector<std::string> order;
        for (const auto& [name, frame] : bar()) {
            order.push_back(name);
        }
        return order;
    };
    const auto frameOf = [&](const std::string& name) {
        for (const auto& [each, frame] : bar()) {
            if (each == name) {
                return frame;
            }
        }
        return Rect();
    };
    const auto drag = [&](Point from, Point to, std::uint64_t flags) {
        events.mouseDown(from, MouseButton::left, flags);
        events.mouseMoved(to);
        events.mouseUp(to, MouseButton::left, flags);
    };
    ASSERT_EQ(names(), (std::vector<std::string>{"Spotlight", "Control Center", "Huddle", "Corvelane"}));
    // Every item's frame is known, another app's too, right to left along the bar.
    EXPECT_GT(frameOf("Huddle").minX(), frameOf("Corvelane").minX());
    EXPECT_EQ(frameOf("Huddle").height(), StatusBar::thickness);

    // Without ⌘ nothing moves; a press on the bar away from the items picks nothing up.
    drag(frameOf("Huddle").center(), {frameOf("Corvelane").minX() + 2, 12}, 0);
    drag({20, 12}, frameOf("Huddle").center(), ModifierFlags::command);
    ASSERT_EQ(names(), (std::vector<std::string>{"Spotlight", "Control Center", "Huddle", "Corvelane"}));

    // ⌘-dragged onto the left half of this app's item, the other app's item goes left of it.
    drag(frameOf("Huddle").center(), {frameOf("Corvelane").minX() + 2, 12}, ModifierFlags::command);
    EXPECT_EQ(names(), (std::vector<std::string>{"Spotlight", "Control Center", "Corvelane", "Huddle"}));
    EXPECT_LT(frameOf("Huddle").maxX(), frameOf("Corvelane").minX() + 0.5);
    const auto& state = f.host->state();
    EXPECT_EQ(state.preference("com.tinyspeck.slackmacgap", platform::host::statusItemPlaceKey("Huddle")),
              nlohmann::json(3));
    EXPECT_EQ(state.preference("app.ostrel.corvelane", platform::host::statusItemPlaceKey("CorvelaneMain")),
              nlohmann::json(2));

    // Over the clock or the system's items at the right end it goes right of every other item but
    // stops left of those; a ⌘-drag is no click.
    for (const Point over : {Point{1430, 12}, frameOf("Spotlight").center()}) {
        drag(frameOf("Huddle").center(), over, ModifierFlags::command);
        EXPECT_EQ(names(), (std::vector<std::string>{"Spotlight", "Control Center", "Huddle", "Corvelane"}));
        drag(frameOf("Corvelane").center(), over, ModifierFlags::command);
        EXPECT_EQ(names(), (std::vector<std::string>{"Spotlight", "Control Center", "Corvelane", "Huddle"}));
    }
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(item->button().frameOnScreen(), frameOf("Corvelane"));
    // The system's items stay where they are.
    drag(frameOf("Control Center").center(), {frameOf("Huddle").minX() + 2, 12}, ModifierFlags::command);
    EXPECT_EQ(names(), (std::vector<std::string>{"Spotlight", "Control Center", "Corvelane", "Huddle"}));
}

TEST(EventSystem, StatusItemsSendTheirActionOnTheEventsTheyAskFor) {
    ScreenFixture f;
    auto& events = f.server.events();
    auto item = f.server.statusBar().statusItem(StatusItem::variableLength);
    item->button().setImage(StatusImage::symbol("theatermasks", "Corvelane"));
    std::vector<StatusItemEvent> sent;
    item->button().action = [&](const StatusItemEvent& e) { sent.push_back(e); };
    item->button().sendActionOn = EventMask::leftMouseUp | EventMask::rightMouseUp;
    const Rect button = *item->button().frameOnScreen();
    const Point on = button.center();

    events.mouseDown(on, MouseButton::left, ModifierFlags::option);
    EXPECT_TRUE(sent.empty()); // not on the press
    events.mouseUp(on, MouseButton::left, ModifierFlags::option);
    events.mouseDown(on, MouseButton::right);
    events.mouseUp(on, MouseButton::right);
    events.mouseDown(on, MouseButton::left);
    events.mouseUp({on.x, 400}, MouseButton::left); // released away from the item: no action
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].button, MouseButton::left);
    EXPECT_EQ(sent[0].modifierFlags, ModifierFlags::option);
    EXPECT_EQ(sent[1].button, MouseButton::right);
}

TEST(EventSystem, KeysGoToTapsThenHotKeysThenTheKeyWindow) {
    HostState state = twoAppDesk();
    state.accessibilityTrusted = true;
    ScreenFixture f(state);
    auto& events = f.server.events();

    // This app's own hot key; another app holds ⌘Space.
    std::vector<EventHotKeyID> pressed;
    events.hotKeys().installHotKeyHandler([&](EventHotKeyID id) {
        pressed.push_back(id);
        return noErr;
    });
    EventHotKeyRef ref;
    const EventHotKeyID stageKey{0x4352564C, 1};
    ASSERT_EQ(events.hotKeys().registerEventHotKey(
                  KeyCode::s, CarbonModifiers::controlKey | CarbonModifiers::optionKey, stageKey, ref),
              noErr);
    EXPECT_EQ(f.host->state().hotKeys.back().ownerPID, ::getpid());
    EventHotKeyRef taken;
    EXPECT_EQ(
        events.hotKeys().registerEventHotKey(KeyCode::space, CarbonModifiers::cmdKey, {0x4352564C, 2}, taken),
        eventHotKeyExistsErr);

    // The settings window is key and the app active.
    const auto window = keySettingsWindow(f);
    // The app's local monitor sees each key that reaches the app once.
    std::vector<std::uint16_t> typed;
    const auto monitor = platform::ui::addLocalKeyMonitor([&](const KeyEvent& e) {
        typed.push_back(e.keyCode);
        return false;
    });

    const auto ctrlOptS = KeyEvent::key(KeyCode::s, ModifierFlags::control | ModifierFlags::option);
    EXPECT_EQ(events.keyDown(ctrlOptS), KeyDelivery::hotKey);
    EXPECT_EQ(pressed, (std::vector<EventHotKeyID>{stageKey}));
    EXPECT_EQ(events.keyDown(KeyEvent::key(KeyCode::space, ModifierFlags::command)),
              KeyDelivery::otherAppHotKey);
    EXPECT_EQ(events.keyDown(KeyEvent::key(KeyCode::a)), KeyDelivery::keyWindow);
    EXPECT_EQ(typed, (std::vector<std::uint16_t>{KeyCode::a}));

    // A keyboard tap swallows keys, flags and system keys; clicks still pass.
    int seen = 0;
    const std::uint64_t mask = eventMaskBit(CGEventType::keyDown) | eventMaskBit(CGEventType::keyUp) |
                               eventMaskBit(CGEventType::flagsChanged) |
                               eventMaskBit(CGEventType::systemDefined);
    std::shared_ptr<EventTap> tap;
    tap =
        events.taps().tapCreate(CGEventTapLocation::sessionEventTap, CGEventTapPlacement::headInsertEventTap,
                                CGEventTapOptions::defaultTap, mask,
                                [&](CGEventType type, const CGEvent& event) -> std::optional<CGEvent> {
                                    if (type == CGEventType::tapDisabledByTimeout) {
                                        tap->enable(true); // the system turned it off: on again
                                        return event;
                                    }
                                    ++seen;
                                    return std::nullopt;
                                });
    ASSERT_NE(tap, nullptr);
    tap->addToRunLoop();
    EXPECT_EQ(events.keyDown(ctrlOptS), KeyDelivery::swallowed);
    EXPECT_EQ(events.keyDown(KeyEvent::key(KeyCode::a)), KeyDelivery::swallowed);
    events.keyUp(KeyEvent::key(KeyCode::a));
    events.flagsChanged(ModifierFlags::shift);
    events.systemKey();
    EXPECT_EQ(seen, 5);
    EXPECT_EQ(pressed.size(), 1u);
    EXPECT_EQ(typed.size(), 1u);
    bool clicked = false;
    auto card = std::make_shared<Window>(f.server, Rect(0, 0, 1440, 900), StyleMask::nonactivatingPanel);
    card->setLevel(1000);
    card->setContentDrawing([](cairo_t*, Size) {});
    card->onMouseDown = [&](const MouseEvent&) { clicked = true; };
    card->orderFrontRegardless();
    events.mouseDown({700, 450}, MouseButton::left);
    EXPECT_TRUE(clicked);

    events.taps().disableTap(*tap, CGEventType::tapDisabledByTimeout);
    EXPECT_TRUE(tap->isEnabled());
    EXPECT_EQ(events.keyDown(KeyEvent::key(KeyCode::b)), KeyDelivery::swallowed);

    // Off and out of the run loop, it sees nothing; the key goes on. Unregistered, the hot key is free.
    tap->enable(false);
    tap->removeFromRunLoop();
    EXPECT_EQ(events.keyDown(KeyEvent::key(KeyCode::b)), KeyDelivery::keyWindow);
    EXPECT_EQ(events.hotKeys().unregisterEventHotKey(ref), noErr);
    EXPECT_EQ(events.hotKeys().unregisterEventHotKey(ref), paramErr);
    EXPECT_EQ(events.keyDown(ctrlOptS), KeyDelivery::keyWindow);

    // Another app in front: keys go to it, not to our key window.
    f.host->activate(pid::mail);
    EXPECT_EQ(events.keyDown(KeyEvent::key(KeyCode::c)), KeyDelivery::otherApp);
    platform::ui::removeKeyMonitor(*monitor);
}

TEST(EventSystem, TapsAndHotKeysTheSystemRefuses) {
    ScreenFixture f; // not trusted for Accessibility
    auto& events = f.server.events();
    const auto create = [&](CGEventTapOptions options) {
        return events.taps().tapCreate(
            CGEventTapLocation::sessionEventTap, CGEventTapPlacement::headInsertEventTap, options,
            eventMaskBit(CGEventType::keyDown), [](CGEventType, const CGEvent& e) { return e; });
    };
    EXPECT_EQ(create(CGEventTapOptions::defaultTap), nullptr);
    EXPECT_NE(create(CGEventTapOptions::listenOnly), nullptr);
    f.host->change([](HostState& s) { s.accessibilityTrusted = true; });
    f.host->injectFault(platform::host::HostCall::eventTapCreate, {.message = std::nullopt, .times = 1});
    EXPECT_EQ(create(CGEventTapOptions::defaultTap), nullptr);
    EXPECT_NE(create(CGEventTapOptions::defaultTap), nullptr);

    EventHotKeyRef ref;
    f.host->injectFault(platform::host::HostCall::registerHotKey,
                        {.number = -9879, .message = std::nullopt, .times = 1});
    EXPECT_EQ(events.hotKeys().registerEventHotKey(KeyCode::f5, 0, {1, 1}, ref), -9879);
    EXPECT_EQ(events.hotKeys().registerEventHotKey(KeyCode::f5, 0, {1, 1}, ref), noErr);
    EXPECT_EQ(events.hotKeys().registerEventHotKey(KeyCode::f5, 0, {1, 2}, ref), eventHotKeyExistsErr);
}

TEST(EventSystem, ThePointerIsTheMacsAndOutsideMovesWin) {
    ScreenFixture f;
    auto& events = f.server.events();
    EXPECT_EQ(events.displayMouseLocation(), (Point{720, 450})); // the middle of the main display
    events.mouseMoved({100, 50});
    EXPECT_EQ(events.mouseLocation(), (Point{100, 850}));   // AppKit's space
    EXPECT_EQ(f.host->state().mouseLocation, std::nullopt); // moves alone are not written
    events.savePointer();
    EXPECT_EQ(f.host->state().mouseLocation, (Point{100, 50}));

    f.host->change([](HostState& s) { s.mouseLocation = Point{600, 300}; }); // corvelane-host pointer
    EXPECT_EQ(events.displayMouseLocation(), (Point{600, 300}));
    events.mouseMoved({610, 310});
    EXPECT_EQ(events.displayMouseLocation(), (Point{610, 310}));
}

TEST(EventSystem, TheWheelScrollsTheWindowUnderThePointer) {
    ScreenFixture f;
    auto window = std::make_shared<Window>(f.server, Rect(100, 500, 200, 100), StyleMask::nonactivatingPanel);
    window->setContentView([] {
        std::vector<platform::ui::View> rows;
        for (int i = 0; i < 30; ++i) {
            rows.push_back(platform::ui::Text("Row " + std::to_string(i)));
        }
        return platform::ui::ScrollView(platform::ui::Axis::vertical, platform::ui::VStack(rows));
    });
    window->orderFrontRegardless();
    const auto top = [&] {
        return platform::ui::TestDriver(*window->contentHost()).find("Row 0")->frame.minY();
    };
    const double before = top();
    f.server.events().scrollWheel({150, 350}, 0, 40); // display (100…300, 300…400)
    EXPECT_EQ(top(), before - 40);
    f.server.events().scrollWheel({700, 700}, 0, 40); // elsewhere: not this window
    EXPECT_EQ(top(), before - 40);
}

TEST(EventSystem, MenuKeyEquivalentsComeFirstWhileThisAppIsActive) {
    ScreenFixture f;
    auto& events = f.server.events();
    const auto window = keySettingsWindow(f);
    std::vector<std::uint16_t> equivalents;
    MainMenu menu;
    menu.performKeyEquivalent = [&](const KeyEvent& key) {
        if (!key.has(ModifierFlags::command)) {
            return false;
        }
        equivalents.push_back(key.keyCode);
        return true;
    };
    f.server.setMainMenu(menu);

    EXPECT_EQ(events.keyDown(KeyEvent::key(KeyCode::comma, ModifierFlags::command)), KeyDelivery::menuKey);
    EXPECT_EQ(events.keyDown(KeyEvent::key(KeyCode::a)), KeyDelivery::keyWindow);
    f.host->activate(pid::mail);
    EXPECT_EQ(events.keyDown(KeyEvent::key(KeyCode::q, ModifierFlags::command)), KeyDelivery::otherApp);
    EXPECT_EQ(equivalents, (std::vector<std::uint16_t>{KeyCode::comma}));
}

TEST(EventSystem, WhileAShortcutIsRecordedThisAppsHotKeysAndMenusLetItsKeysThrough) {
    ScreenFixture f;
    auto& events = f.server.events();
    int hotKeyPresses = 0;
    events.hotKeys().installHotKeyHandler([&](EventHotKeyID) {
        ++hotKeyPresses;
        return noErr;
    });
    EventHotKeyRef ref;
    ASSERT_EQ(events.hotKeys().registerEventHotKey(
                  KeyCode::s, CarbonModifiers::controlKey | CarbonModifiers::optionKey, {0x4352564C, 1}, ref),
              noErr);
    int menuKeys = 0;
    MainMenu menu;
    menu.performKeyEquivalent = [&](const KeyEvent& key) {
        menuKeys += key.has(ModifierFlags::command) ? 1 : 0;
        return key.has(ModifierFlags::command);
    };
    f.server.setMainMenu(menu);
    const auto window = keySettingsWindow(f);

    // A field recording a shortcut: a consuming monitor, with the hot keys paused.
    std::vector<std::uint16_t> recorded;
    const auto recording = platform::ui::addLocalKeyMonitor([&](const KeyEvent& e) {
        recorded.push_back(e.keyCode);
        return true;
    });
    events.hotKeys().setPaused(true);
    const auto ctrlOptS = KeyEvent::key(KeyCode::s, ModifierFlags::control | ModifierFlags::option);
    EXPECT_EQ(events.keyDown(ctrlOptS), KeyDelivery::keyMonitor);
    EXPECT_EQ(events.keyDown(KeyEvent::key(KeyCode::q, ModifierFlags::command)), KeyDelivery::keyMonitor);
    // Another app's hot key stays that app's.
    EXPECT_EQ(events.keyDown(KeyEvent::key(KeyCode::space, ModifierFlags::command)),
              KeyDelivery::otherAppHotKey);
    EXPECT_EQ(recorded, (std::vector<std::uint16_t>{KeyCode::s, KeyCode::q}));
    EXPECT_EQ(hotKeyPresses, 0);
    EXPECT_EQ(menuKeys, 0);
    EXPECT_EQ(f.host->state().hotKeys.back().ownerPID, ::getpid()); // still held meanwhile

    // With another app in front the key is not for the recording: the hot key acts.
    f.host->activate(pid::mail);
    EXPECT_EQ(events.keyDown(ctrlOptS), KeyDelivery::hotKey);
    EXPECT_EQ(hotKeyPresses, 1);

    f.server.activate();
    events.hotKeys().setPaused(false);
    EXPECT_EQ(events.keyDown(ctrlOptS), KeyDelivery::hotKey);
    platform::ui::removeKeyMonitor(*recording);
    EXPECT_EQ(events.keyDown(KeyEvent::key(KeyCode::q, ModifierFlags::command)), KeyDelivery::menuKey);
    EXPECT_EQ(hotKeyPresses, 2);
    EXPECT_EQ(menuKeys, 1);
}

TEST(EventSystem, CommandWClosesAKeyWindowWithACloseButtonAndItsViewsDisappear) {
    ScreenFixture f;
    auto& events = f.server.events();
    int appeared = 0, disappeared = 0;
    const auto content = [&] {
        return platform::ui::Text("Settings").onAppear([&] { ++appeared; }).onDisappear([&] {
            ++disappeared;
        });
    };
    auto plain = std::make_shared<Window>(f.server, Rect(100, 100, 400, 200), StyleMask::titled);
    plain->setContentView(content);
    auto settings =
        std::make_shared<Window>(f.server, Rect(300, 300, 400, 200), StyleMask::titled | StyleMask::closable);
    settings->setReleasedWhenClosed(false);
    settings->setContentView(content);
    f.server.activate();
    const auto commandW = KeyEvent::key(KeyCode::w, ModifierFlags::command);

    plain->makeKeyAndOrderFront();
    plain->contentHost()->update();
    EXPECT_EQ(events.keyDown(commandW), KeyDelivery::keyWindow);
    EXPECT_TRUE(plain->isVisible()); // no close button, nothing to close

    settings->makeKeyAndOrderFront();
    settings->contentHost()->update();
    EXPECT_EQ(appeared, 2);
    events.keyDown(KeyEvent::key(KeyCode::w, ModifierFlags::command | ModifierFlags::option));
    EXPECT_TRUE(settings->isVisible());
    events.keyDown(commandW);
    EXPECT_FALSE(settings->isVisible());
    EXPECT_EQ(disappeared, 1);
    // Shown again, its views start afresh.
    settings->makeKeyAndOrderFront();
    settings->contentHost()->update();
    EXPECT_EQ(appeared, 3);
}

TEST(EventSystem, AMenuOpenInAWindowReachesPastItOnScreenAndFollowsThePointerThere) {
    ScreenFixture f; // one 1440 × 900 display
    auto& events = f.server.events();
    std::vector<std::string> chosen;
    // A window 400 wide at x 700, with an "Add" menu at its trailing edge whose list is wider.
    auto window = std::make_shared<Window>(f.server, Rect(700, 300, 400, 200), StyleMask::titled);
    window->setContentView([&] {
        using namespace platform::ui;
        return HStack(
            {Spacer(), Menu("Add", [&] {
                 return std::vector<MenuItem>{
                     MenuItem::button("A rather long application name", [&] { chosen.push_back("long"); }),
                     MenuItem::button("Keynote", [&] { chosen.push_back("Keynote"); })};
             })});
    });
    window->makeKeyAndOrderFront();
    f.server.activate();
    platform::ui::TestDriver driver(*window->contentHost());
    const Rect button = driver.find("Add")->frame;
    const Point origin = window->displayFrame().origin;
    const Point press{origin.x + button.midX(), origin.y + button.midY()};
    events.mouseDown(press, MouseButton::left);
    events.mouseUp(press, MouseButton::left);
    ASSERT_TRUE(window->contentHost()->hasOpenPopup());

    // Its list starts under the button and reaches past the window, not past the screen.
    const Rect list = window->contentHost()->popupFrames().at(0);
    EXPECT_NEAR(list.minX(), button.minX(), 0.01);
    EXPECT_GT(list.maxX(), 400);
    EXPECT_LE(origin.x + list.maxX(), 1440);

    // The pointer resting on "Keynote" out there highlights it, and Return chooses it.
    const Rect keynote = driver.find("Keynote")->frame;
    ASSERT_GT(keynote.maxX(), 400);
    events.mouseMoved({origin.x + keynote.maxX() - 4, origin.y + keynote.midY()});
    EXPECT_EQ(events.keyDown(KeyEvent::key(KeyCode::returnKey)), KeyDelivery::openMenu);
    EXPECT_EQ(chosen, std::vector<std::string>{"Keynote"});
    EXPECT_FALSE(window->contentHost()->hasOpenPopup());

    // Moved to the screen's right edge, the window's list is moved in to stay on screen.
    window->setFrameOrigin({1440 - 400, 300});
    const Point edge{1440 - 400 + button.midX(), origin.y + button.midY()};
    events.mouseDown(edge, MouseButton::left);
    events.mouseUp(edge, MouseButton::left);
    ASSERT_TRUE(window->contentHost()->hasOpenPopup());
    EXPECT_NEAR(window->contentHost()->popupFrames().at(0).maxX(), 400, 0.01);
}

TEST(EventSystem, AMenuOpenWhileAShortcutIsRecordedTakesItsKeysBeforeTheMonitorAndTheMenus) {
    ScreenFixture f;
    auto& events = f.server.events();
    int menuKeys = 0;
    MainMenu mainMenu;
    mainMenu.performKeyEquivalent = [&](const KeyEvent&) {
        ++menuKeys;
        return true;
    };
    f.server.setMainMenu(mainMenu);
    int autoOff = 0;
    auto window = std::make_shared<Window>(f.server, Rect(300, 300, 400, 200), StyleMask::titled);
    window->setContentView([&] {
        using namespace platform::ui;
        return Picker("Auto-off",
                      Binding<int>{[&] { return autoOff; },
                                   [&](int minutes) {
                                       autoOff = minutes;
                                       window->contentHost()->invalidate();
                                   }},
                      std::vector<PickerOption<int>>{{"Stays on", std::nullopt, 0},
                                                     {"Off after 5 min", std::nullopt, 5},
                                                     {"Off after 15 min", std::nullopt, 15}});
    });
    window->makeKeyAndOrderFront();
    f.server.activate();
    std::vector<std::uint16_t> recorded;
    const auto recording = platform::ui::addLocalKeyMonitor([&](const KeyEvent& e) {
        recorded.push_back(e.keyCode);
        return true;
    });
    const auto openPopUp = [&] {
        platform::ui::TestDriver(*window->contentHost()).click("Auto-off");
        return window->contentHost()->hasOpenPopup();
    };

    ASSERT_TRUE(openPopUp());
    for (const auto key : {KeyCode::downArrow, KeyCode::downArrow, KeyCode::returnKey}) {
        EXPECT_EQ(events.keyDown(KeyEvent::key(key)), KeyDelivery::openMenu);
    }
    EXPECT_EQ(autoOff, 15);
    EXPECT_FALSE(window->contentHost()->hasOpenPopup());

    // ⌘Q and Escape stay the open menu's: Escape closes it, and the next Escape is the recording's.
    ASSERT_TRUE(openPopUp());
    EXPECT_EQ(events.keyDown(KeyEvent::key(KeyCode::q, ModifierFlags::command)), KeyDelivery::openMenu);
    EXPECT_EQ(events.keyDown(KeyEvent::key(KeyCode::escape)), KeyDelivery::openMenu);
    EXPECT_FALSE(window->contentHost()->hasOpenPopup());
    EXPECT_EQ(menuKeys, 0);
    EXPECT_TRUE(recorded.empty());
    EXPECT_EQ(events.keyDown(KeyEvent::key(KeyCode::escape)), KeyDelivery::keyMonitor);
    EXPECT_EQ(recorded, std::vector<std::uint16_t>{KeyCode::escape});
    platform::ui::removeKeyMonitor(*recording);
}
