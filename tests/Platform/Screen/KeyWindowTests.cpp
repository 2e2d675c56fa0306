// Where the keys go when the key window leaves the screen, and that only the window they reach is
// drawn as key: the settings window takes them back from a window closed over it, with its field
// still focused.
#include "Platform/Media/Picture.hpp"
#include "Platform/Screen/Compositor.hpp"
#include "Platform/UI/TextField.hpp"
#include "ScreenFixture.hpp"

#include <functional>
#include <gtest/gtest.h>

using namespace screentest;
namespace KeyCode = platform::ui::KeyCode;
namespace ModifierFlags = platform::ui::ModifierFlags;
using platform::ui::KeyEvent;

namespace {

// Takes the keys without ever being main, as a popover's window does.
class KeyOnlyWindow : public Window {
public:
    using Window::Window;
    bool canBecomeKeyWindow() const override { return true; }
    bool canBecomeMainWindow() const override { return false; }
};

// This app active with its windows made, none on screen yet: the settings window with a text
// field, About, a popover and an overlay panel, apart from one another.
struct Desk {
    Desk() {
        f.server.activate();
        settings->setReleasedWhenClosed(false);
        settings->setContentView([this] {
            return platform::ui::TextField("Shortcut that turns it off",
                                           {[this] { return name; }, [this](std::string v) { name = v; }});
        });
        about->setReleasedWhenClosed(false);
        about->setContentView([] { return platform::ui::Text("Corvelane"); });
        overlay->setLevel(WindowLevel::floating);
    }

    std::string keyName() {
        const auto key = f.server.keyWindow();
        for (const auto& [window, title] : {std::pair(settings, "settings"), std::pair(about, "About"),
                                            std::pair(popover, "popover"), std::pair(overlay, "overlay")}) {
            if (key == window) {
                return title;
            }
        }
        return key ? "another" : "none";
    }

    ScreenFixture f;
    std::string name = "Quiet Off";
    std::shared_ptr<Window> settings =
        std::make_shared<Window>(f.server, Rect(100, 300, 400, 200), StyleMask::titled | StyleMask::closable);
    std::shared_ptr<Window> about =
        std::make_shared<Window>(f.server, Rect(700, 300, 280, 140), StyleMask::titled | StyleMask::closable);
    std::shared_ptr<Window> popover =
        std::make_shared<KeyOnlyWindow>(f.server, Rect(1100, 500, 300, 200), StyleMask::borderless);
    std::shared_ptr<Window> overlay =
        std::make_shared<OverlayPanel>(f.server, Rect(0, 0, 1440, 900), StyleMask::nonactivatingPanel);
};

} // namespace

TEST(KeyWindow, WhenTheKeyWindowLeavesTheKeysGoToTheMainWindowElseTheFrontmostThatTakesThem) {
    struct Case {
        const char* what;
        std::function<void(Desk&)> arrange;
        std::function<void(Desk&)> leave;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"About closed over the settings window",
         [](Desk& d) {
             d.settings->makeKeyAndOrderFront();
             d.about->makeKeyAndOrderFront();
         },
         [](Desk& d) { d.about->performClose(); }, "settings"},
        {"a popover gives them back to the window that had them, not to the one in front",
         [](Desk& d) {
             d.settings->makeKeyAndOrderFront();
             d.about->orderFrontRegardless();
             d.popover->orderFrontRegardless();
             d.popover->makeKeyWindow();
         },
         [](Desk& d) { d.popover->orderOut(); }, "settings"},
        {"with no main window, the frontmost that can take them, past an overlay in front",
         [](Desk& d) {
             d.about->orderFrontRegardless();
             d.settings->orderFrontRegardless();
             d.overlay->orderFrontRegardless();
             d.popover->orderFrontRegardless();
             d.popover->makeKeyWindow();
         },
         [](Desk& d) { d.popover->orderOut(); }, "settings"},
        {"the main window closed under a popover, then the popover",
         [](Desk& d) {
             d.about->orderFrontRegardless();
             d.settings->makeKeyAndOrderFront();
             d.popover->orderFrontRegardless();
             d.popover->makeKeyWindow();
         },
         [](Desk& d) {
             d.settings->close();
             d.popover->orderOut();
         },
         "About"},
        {"a window that is not key leaving changes nothing",
         [](Desk& d) {
             d.about->orderFrontRegardless();
             d.settings->makeKeyAndOrderFront();
         },
         [](Desk& d) { d.about->close(); }, "settings"},
        {"the last window ordered out leaves none",
         [](Desk& d) {
             d.overlay->orderFrontRegardless();
             d.settings->makeKeyAndOrderFront();
         },
         [](Desk& d) { d.settings->orderOut(); }, "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Desk d;
        c.arrange(d);
        c.leave(d);
        EXPECT_EQ(d.keyName(), c.expected);
    }
}

TEST(KeyWindow, TheFieldFocusedBeforeAWindowOpenedOverItTakesTheTypingOnceThatWindowCloses) {
    Desk d;
    auto& events = d.f.server.events();
    d.settings->makeKeyAndOrderFront();
    d.settings->contentHost()->update();
    ASSERT_TRUE(d.settings->contentHost()->moveFocus(1));
    EXPECT_EQ(events.keyDown(KeyEvent::key(KeyCode::a, ModifierFlags::command)), KeyDelivery::keyWindow);

    d.about->makeKeyAndOrderFront();
    events.keyDown(KeyEvent::typing("y")); // About has nothing to type into
    events.keyDown(KeyEvent::key(KeyCode::w, ModifierFlags::command));
    ASSERT_FALSE(d.about->isVisible());

    // The field still holds its whole name selected: typing replaces it, and ⌘W closes its window.
    EXPECT_EQ(events.keyDown(KeyEvent::typing("x")), KeyDelivery::keyWindow);
    EXPECT_EQ(d.name, "x");
    events.keyDown(KeyEvent::key(KeyCode::w, ModifierFlags::command));
    EXPECT_FALSE(d.settings->isVisible());
}

TEST(KeyWindow, OnlyTheWindowTheKeysReachIsDrawnAsKey) {
    Desk d;
    Compositor compositor(d.f.server);
    const auto screen = d.f.server.screens().front();
    // Whether the window's close button is lit red.
    const auto lit = [&](const Window& window) {
        const auto picture = compositor.render(screen, {.scale = 1});
        const Rect frame = window.displayFrame();
        const auto pixel = picture.pixel(static_cast<int>(frame.minX() + window.closeButtonRect().midX()),
                                         static_cast<int>(frame.minY() + window.closeButtonRect().midY()));
        return platform::media::redOf(pixel) > 200 && platform::media::greenOf(pixel) < 140;
    };

    d.settings->makeKeyAndOrderFront();
    d.about->makeKeyAndOrderFront();
    EXPECT_FALSE(lit(*d.settings));
    EXPECT_TRUE(lit(*d.about));

    d.about->performClose();
    EXPECT_TRUE(lit(*d.settings));

    // With another app in front the keys go there: still this app's key window, yet not drawn so.
    d.f.host->activate(pid::safari);
    EXPECT_TRUE(d.settings->isKeyWindow());
    EXPECT_FALSE(lit(*d.settings));
}
