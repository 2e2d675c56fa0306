// The menu bar's Edit menu: after the app menu, its commands act on the key window's focused text
// field over the general pasteboard, through their items and their keys, enabled only when they can act.
#include "Corvelane/CorvelaneApp/AppMenus.hpp"
#include "Corvelane/Store/StoreFixture.hpp"
#include "Platform/Host/Pasteboard.hpp"
#include "Platform/Screen/ScreenFixture.hpp"
#include "Platform/UI/TestDriver.hpp"
#include "Platform/UI/TextField.hpp"

#include <gtest/gtest.h>

namespace corvelane {
namespace {

using namespace screentest;
using platform::ui::KeyEvent;
namespace KeyCode = platform::ui::KeyCode;
namespace Flags = platform::ui::ModifierFlags;

// Each entry as the menu shows it: title, key and "(off)" when disabled.
std::vector<std::string> entries(const CommandMenu& menu) {
    std::vector<std::string> result;
    for (const auto& item : menu.items) {
        result.push_back(item.kind == CommandItem::Kind::divider
                             ? "—"
                             : item.title + " " + (item.key ? item.key->display() : "") +
                                   (item.enabled ? "" : " (off)"));
    }
    return result;
}

struct EditMenuRig {
    EditMenuRig() {
        StageStore::setSharedForTesting(
            StageStore::demo(testkit::demoMoment(), std::nullopt, std::nullopt, testkit::demoMac(), false));
        f.server.activate();
        window->setContentView([this] {
            return platform::ui::TextField("Shortcut", {[this] { return name; },
                                                        [this](std::string text) {
                                                            name = std::move(text);
                                                            window->setNeedsDisplay();
                                                        }});
        });
        window->makeKeyAndOrderFront();
        menus.install();
    }
    ~EditMenuRig() { StageStore::setSharedForTesting(nullptr); }

    platform::screen::KeyDelivery press(std::uint16_t key, std::uint64_t flags = Flags::command) {
        return f.server.events().keyDown(KeyEvent::key(key, flags));
    }

    ScreenFixture f;
    std::string name = "Corvelane Quiet On";
    std::shared_ptr<Window> window =
        std::make_shared<Window>(f.server, Rect(300, 300, 400, 100), StyleMask::titled);
    AppMenus menus{f.server, {[] {}, [](std::optional<SettingsTab>) {}, [] {}}};
    platform::host::Pasteboard pasteboard{*f.host};
};

TEST(AppMenus, TheEditMenuSitsAfterTheAppMenuAndActsOnTheKeyWindowsField) {
    EditMenuRig rig;
    std::vector<std::string> titles;
    for (const auto& entry : rig.f.server.mainMenu().entries) {
        titles.push_back(entry.title);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Corvelane", "Edit", "Show"}));
    EXPECT_EQ(rig.menus.editMenu().title, "Edit");
    EXPECT_EQ(entries(rig.menus.editMenu()),
              (std::vector<std::string>{"Undo ⌘Z (off)", "Redo ⇧⌘Z (off)", "—", "Cut ⌘X (off)",
                                        "Copy ⌘C (off)", "Paste ⌘V (off)", "Select All ⌘A (off)"}));

    // In the focused field: Select All, then Copy by their keys, through the menu.
    platform::ui::TestDriver(*rig.window->contentHost()).click("Shortcut");
    EXPECT_EQ(rig.press(KeyCode::a), platform::screen::KeyDelivery::menuKey);
    EXPECT_EQ(rig.press(KeyCode::c), platform::screen::KeyDelivery::menuKey);
    EXPECT_EQ(rig.pasteboard.string(), "Corvelane Quiet On");
    EXPECT_EQ(entries(rig.menus.editMenu()),
              (std::vector<std::string>{"Undo ⌘Z (off)", "Redo ⇧⌘Z (off)", "—", "Cut ⌘X", "Copy ⌘C",
                                        "Paste ⌘V", "Select All ⌘A"}));

    // Paste chosen as an item over text put on the pasteboard elsewhere; Undo puts the name back.
    rig.pasteboard.clearContents();
    rig.pasteboard.setString("Focus On");
    rig.menus.editMenu().items[5].action();
    EXPECT_EQ(rig.name, "Focus On");
    EXPECT_EQ(rig.press(KeyCode::z), platform::screen::KeyDelivery::menuKey);
    EXPECT_EQ(rig.name, "Corvelane Quiet On");
    EXPECT_EQ(rig.press(KeyCode::z, Flags::command | Flags::shift), platform::screen::KeyDelivery::menuKey);
    EXPECT_EQ(rig.name, "Focus On");

    // A key whose item is off goes on to the window, which has nothing to do with it either.
    EXPECT_EQ(rig.press(KeyCode::x), platform::screen::KeyDelivery::keyWindow);
    EXPECT_EQ(rig.name, "Focus On");
    EXPECT_EQ(rig.pasteboard.string(), "Focus On");

    // With no key window, every item is off.
    rig.window->close();
    EXPECT_EQ(entries(rig.menus.editMenu()),
              (std::vector<std::string>{"Undo ⌘Z (off)", "Redo ⇧⌘Z (off)", "—", "Cut ⌘X (off)",
                                        "Copy ⌘C (off)", "Paste ⌘V (off)", "Select All ⌘A (off)"}));
}

} // namespace
} // namespace corvelane
