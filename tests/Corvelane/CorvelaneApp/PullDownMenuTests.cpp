#include "Corvelane/CorvelaneApp/PullDownMenu.hpp"
#include "Platform/Screen/ScreenFixture.hpp"
#include "Platform/UI/KeyMonitor.hpp"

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

} // namespace
} // namespace corvelane
