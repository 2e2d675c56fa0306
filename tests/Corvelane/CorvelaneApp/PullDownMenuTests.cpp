#include "Corvelane/CorvelaneApp/PullDownMenu.hpp"
#include "Platform/Screen/ScreenFixture.hpp"
#include "Platform/UI/KeyMonitor.hpp"
#include "Platform/UI/TestDriver.hpp"

#include <gtest/gtest.h>

namespace corvelane {
namespace {

using namespace screentest;
using platform::ui::KeyEvent;
namespace KeyCode = platform::ui::KeyCode;

TEST(PullDownMenu, AnOpenMenuTakesTheKeysAndEscapeClosesItFirst) {
    ScreenFixture f;
    f.server.activate();
    auto& events = f.server.events();
    // The settings window is key and one of its hotkey fields records.
    auto settings = std::make_shared<Window>(f.server, Rect(300, 300, 400, 200), StyleMask::titled);
    settings->setContentView([] { return platform::ui::Text("Settings"); });
    settings->makeKeyAndOrderFront();
    std::vector<std::uint16_t> recorded;
    const auto recording = platform::ui::addLocalKeyMonitor([&](const KeyEvent& e) {
        recorded.push_back(e.keyCode);
        return true;
    });

    PullDownMenu menu(f.server);
    int chosen = 0;
    const Rect title(60, 0, 40, 24);
    menu.toggle(title, {platform::ui::MenuItem::button("Raise the Curtain", [&] { ++chosen; })});
    ASSERT_TRUE(menu.isOpen());
    EXPECT_EQ(events.keyDown(KeyEvent::key(KeyCode::a)), KeyDelivery::keyMonitor);
    EXPECT_TRUE(menu.isOpen());
    events.keyDown(KeyEvent::key(KeyCode::escape));
    EXPECT_FALSE(menu.isOpen());
    EXPECT_TRUE(recorded.empty());

    // Closed, it takes nothing: the next Escape is the recording's.
    events.keyDown(KeyEvent::key(KeyCode::escape));
    EXPECT_EQ(recorded, (std::vector<std::uint16_t>{KeyCode::escape}));
    platform::ui::removeKeyMonitor(*recording);

    // A click elsewhere closes it as well, and leaves no monitor behind.
    menu.toggle(title, {platform::ui::MenuItem::button("Raise the Curtain", [&] { ++chosen; })});
    events.mouseDown({700, 700}, MouseButton::left);
    EXPECT_FALSE(menu.isOpen());
    EXPECT_EQ(platform::ui::localKeyMonitorCount(), 0u);
    EXPECT_EQ(chosen, 0);
}

// The app menu's shape: two entries, a divider, a disabled entry and one more.
std::vector<platform::ui::MenuItem> appMenu(std::vector<std::string>& chosen) {
    const auto entry = [&chosen](const std::string& title, bool enabled = true) {
        return platform::ui::MenuItem::button(
            title, [&chosen, title] { chosen.push_back(title); }, enabled);
    };
    return {entry("About Corvelane"), entry("Check for Updates…"), platform::ui::MenuItem::divider(),
            entry("Add 15 Minutes", false), entry("Quit Corvelane")};
}

// Where a menu entry is on the screen (the displays' space).
Rect entryOnScreen(PullDownMenu& menu, const std::string& title) {
    platform::ui::TestDriver driver(*menu.window()->contentHost());
    const auto entry = driver.find(title);
    EXPECT_TRUE(entry) << title;
    const Point origin = menu.window()->displayFrame().origin;
    return entry ? entry->frame.offsetBy(origin.x, origin.y) : Rect();
}

TEST(PullDownMenu, OpensWithNothingHighlightedAndTheKeysAndPointerMoveOneHighlight) {
    ScreenFixture f;
    f.server.activate();
    auto& events = f.server.events();
    PullDownMenu menu(f.server);
    std::vector<std::string> chosen;
    const Rect title(60, 0, 40, 24);
    const auto press = [&](std::uint16_t key) { events.keyDown(KeyEvent::key(key)); };

    // Return at once chooses nothing and closes; ↓ then highlights the first entry.
    menu.toggle(title, appMenu(chosen));
    press(KeyCode::returnKey);
    EXPECT_FALSE(menu.isOpen());
    menu.toggle(title, appMenu(chosen));
    press(KeyCode::downArrow);
    press(KeyCode::returnKey);
    EXPECT_FALSE(menu.isOpen());
    EXPECT_EQ(chosen, std::vector<std::string>{"About Corvelane"});

    // ↑ from the pointer's entry passes over the divider and the disabled entry.
    chosen.clear();
    menu.toggle(title, appMenu(chosen));
    const Rect quit = entryOnScreen(menu, "Quit Corvelane");
    events.mouseMoved(quit.center());
    press(KeyCode::upArrow);
    press(KeyCode::space);
    EXPECT_EQ(chosen, std::vector<std::string>{"Check for Updates…"});

    // The pointer's entry is the one Enter chooses.
    menu.toggle(title, appMenu(chosen));
    events.mouseMoved(entryOnScreen(menu, "Quit Corvelane").center());
    press(KeyCode::keypadEnter);
    EXPECT_EQ(chosen, (std::vector<std::string>{"Check for Updates…", "Quit Corvelane"}));
    EXPECT_EQ(platform::ui::localKeyMonitorCount(), 0u);
}

TEST(PullDownMenu, LinesUpWithItsTitleAndMovesOnlyToStayOnScreen) {
    ScreenFixture f; // one 1440 × 900 display
    f.server.activate();
    PullDownMenu menu(f.server);
    std::vector<std::string> chosen;

    menu.toggle(Rect(60, 0, 40, 24), appMenu(chosen));
    const Rect left = entryOnScreen(menu, "About Corvelane");
    EXPECT_NEAR(left.minX(), 60, 0.01);
    EXPECT_NEAR(menu.window()->displayFrame().minY(), 24, 0.01);

    menu.toggle(Rect(1400, 0, 40, 24), appMenu(chosen));
    const Rect right = entryOnScreen(menu, "About Corvelane");
    EXPECT_NEAR(right.maxX(), 1440, 0.01);
    EXPECT_NEAR(right.width(), left.width(), 0.01);
}

} // namespace
} // namespace corvelane
