// The keyboard in open menus (pop-ups, pull-downs, context menus) and where menus open.
#include "CountingStore.hpp"
#include "Platform/UI/KeyMonitor.hpp"
#include "Platform/UI/Menu.hpp"
#include "Platform/UI/MenuKeys.hpp"
#include "Platform/UI/Picker.hpp"
#include "Platform/UI/TestDriver.hpp"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// A caption, two enabled entries around a divider and a disabled one, another caption, one more.
std::vector<MenuItem> sample(std::vector<std::string>* chosen = nullptr) {
    const auto entry = [chosen](const std::string& title, bool enabled = true) {
        return MenuItem::button(
            title,
            [chosen, title] {
                if (chosen) {
                    chosen->push_back(title);
                }
            },
            enabled);
    };
    return {MenuItem::section("Recorders"),
            entry("Aperture"),
            MenuItem::divider(),
            entry("Greyed", false),
            entry("Loom"),
            MenuItem::section("Open now"),
            entry("Keynote")};
}

TEST(MenuKeys, TheHighlightMovesOverTheEnabledEntriesAndStaysAtEitherEnd) {
    const auto items = sample();
    struct Case {
        std::optional<std::size_t> from;
        int direction;
        std::optional<std::size_t> to;
    };
    for (const Case& c : {Case{std::nullopt, 1, 1}, Case{std::nullopt, -1, 6}, Case{1, 1, 4}, Case{4, -1, 1},
                          Case{4, 1, 6}, Case{6, 1, 6}, Case{1, -1, 1}, Case{99, 1, 1}}) {
        SCOPED_TRACE(testing::Message()
                     << (c.from ? std::to_string(*c.from) : "none") << " by " << c.direction);
        EXPECT_EQ(nextHighlight(items, c.from, c.direction), c.to);
    }
    const std::vector<MenuItem> nothingToChoose{MenuItem::section("Open now"),
                                                MenuItem::button("No other apps are open", nullptr, false)};
    EXPECT_EQ(nextHighlight(nothingToChoose, std::nullopt, 1), std::nullopt);
    EXPECT_EQ(nextHighlight({}, std::nullopt, -1), std::nullopt);
}

TEST(MenuKeys, ReturnEnterAndSpaceChooseTheHighlightedEntryAfterClosing) {
    std::vector<std::string> log; // "closed" and the titles chosen, in order
    const auto items = sample(&log);
    std::optional<std::size_t> at;
    const MenuHighlight highlight{[&] { return at; }, [&](std::optional<std::size_t> v) { at = v; }};
    const auto press = [&](std::uint16_t key, std::uint64_t flags = 0) {
        return menuKeyDown(
            items, highlight, [&] { log.push_back("closed"); }, KeyEvent::key(key, flags));
    };

    // Nothing highlighted: Space does nothing, Return and Enter only close.
    EXPECT_TRUE(press(KeyCode::space));
    EXPECT_TRUE(press(KeyCode::returnKey));
    EXPECT_TRUE(press(KeyCode::keypadEnter));
    EXPECT_EQ(log, (std::vector<std::string>{"closed", "closed"}));

    for (const std::uint16_t key : {KeyCode::returnKey, KeyCode::keypadEnter, KeyCode::space}) {
        SCOPED_TRACE(key);
        log.clear();
        at.reset();
        EXPECT_TRUE(press(KeyCode::downArrow));
        EXPECT_TRUE(press(KeyCode::downArrow));
        EXPECT_EQ(at, 4u);
        EXPECT_TRUE(press(key));
        EXPECT_EQ(log, (std::vector<std::string>{"closed", "Loom"}));
    }

    // Other keys, and arrows held with ⌘, are not the menu's.
    log.clear();
    at = 1;
    EXPECT_FALSE(press(KeyCode::a));
    EXPECT_FALSE(press(KeyCode::downArrow, ModifierFlags::command));
    EXPECT_FALSE(press(KeyCode::escape));
    EXPECT_EQ(at, 1u);
    EXPECT_TRUE(log.empty());
}

TEST(MenuKeys, APopUpOpensOnItsChosenEntryAndTheArrowsMoveFromThere) {
    Store<int> limit{30};
    const std::vector<PickerOption<int>> options{{"None", std::nullopt, 0},
                                                 {"15 min", std::nullopt, 15},
                                                 {"30 min", std::nullopt, 30},
                                                 {"45 min", std::nullopt, 45}};
    // Room around it, so the list opens with the chosen entry over the button, under the pointer.
    ViewHost host([&] {
        return Picker("Time limit", limit.binding(host), options)
            .labelsHidden()
            .fixedSize(true, false)
            .padding(EdgeInsets{140, 150, 0, 0})
            .frame(400, 300, Alignment::topLeading);
    });
    host.setProposal(400, 300);
    TestDriver driver(host);

    // Return at once keeps the chosen entry.
    driver.click("Time limit");
    ASSERT_TRUE(host.hasOpenPopup());
    EXPECT_TRUE(driver.pressKey(KeyCode::returnKey));
    EXPECT_FALSE(host.hasOpenPopup());
    EXPECT_EQ(limit.value, 30);

    struct Case {
        std::vector<std::uint16_t> keys;
        int chosen;
    };
    for (const Case& c :
         {Case{{KeyCode::downArrow, KeyCode::returnKey}, 45},
          Case{{KeyCode::downArrow, KeyCode::downArrow, KeyCode::keypadEnter}, 45},
          Case{{KeyCode::upArrow, KeyCode::space}, 15},
          Case{{KeyCode::upArrow, KeyCode::upArrow, KeyCode::upArrow, KeyCode::returnKey}, 0}}) {
        SCOPED_TRACE(c.chosen);
        limit.value = 30;
        host.invalidate();
        driver.click("Time limit");
        for (const auto key : c.keys) {
            EXPECT_TRUE(driver.pressKey(key));
        }
        EXPECT_FALSE(host.hasOpenPopup());
        EXPECT_EQ(limit.value, c.chosen);
    }

    // Escape closes it after any moves and writes nothing.
    const int writes = limit.writes;
    driver.click("Time limit");
    driver.pressKey(KeyCode::downArrow);
    driver.pressKey(KeyCode::escape);
    EXPECT_FALSE(host.hasOpenPopup());
    EXPECT_EQ(limit.writes, writes);
}

TEST(MenuKeys, APullDownOpensWithNothingHighlightedAndThePointerAndKeysShareOneHighlight) {
    std::vector<std::string> chosen;
    ViewHost host([&] {
        return VStack({Menu("Add", [&] { return sample(&chosen); }),
                       Text("Beside").frame(200, 200).contextMenu([&] { return sample(&chosen); })});
    });
    TestDriver driver(host);

    // Return straight away picks nothing; ↓ goes to the first enabled entry, ↑ to the last.
    driver.click("Add");
    EXPECT_TRUE(driver.pressKey(KeyCode::returnKey));
    EXPECT_FALSE(host.hasOpenPopup());
    driver.click("Add");
    driver.pressKey(KeyCode::downArrow);
    driver.pressKey(KeyCode::returnKey);
    driver.click("Add");
    driver.pressKey(KeyCode::upArrow);
    driver.pressKey(KeyCode::space);
    EXPECT_EQ(chosen, (std::vector<std::string>{"Aperture", "Keynote"}));

    // Resting on an entry highlights it; ↓ moves on from there. On the disabled one, nothing is.
    chosen.clear();
    driver.click("Add");
    ASSERT_TRUE(driver.hover("Aperture"));
    driver.pressKey(KeyCode::downArrow);
    driver.pressKey(KeyCode::returnKey);
    driver.click("Add");
    ASSERT_TRUE(driver.hover("Greyed"));
    driver.pressKey(KeyCode::returnKey);
    EXPECT_FALSE(host.hasOpenPopup());
    EXPECT_EQ(chosen, std::vector<std::string>{"Loom"});

    // A context menu takes the same keys.
    ASSERT_TRUE(driver.rightClick("Beside"));
    driver.pressKey(KeyCode::downArrow);
    driver.pressKey(KeyCode::returnKey);
    EXPECT_EQ(chosen, (std::vector<std::string>{"Loom", "Aperture"}));
}

TEST(MenuKeys, AnOpenMenuTakesItsKeysBeforeAConsumingKeyMonitor) {
    Store<int> limit{0};
    const std::vector<PickerOption<int>> options{
        {"None", std::nullopt, 0}, {"15 min", std::nullopt, 15}, {"30 min", std::nullopt, 30}};
    ViewHost host([&] { return Picker("Time limit", limit.binding(host), options).frame(300, 200); });
    TestDriver driver(host);
    // A shortcut being recorded takes every key that reaches the app.
    std::vector<std::uint16_t> recorded;
    const auto recording = addLocalKeyMonitor([&](const KeyEvent& e) {
        recorded.push_back(e.keyCode);
        return true;
    });

    driver.click("Time limit");
    for (const auto key : {KeyCode::downArrow, KeyCode::downArrow, KeyCode::returnKey}) {
        EXPECT_TRUE(driver.pressKey(key));
    }
    EXPECT_EQ(limit.value, 30);
    EXPECT_FALSE(host.hasOpenPopup());

    // Escape closes the menu only; closed, it leaves the next key to the monitor.
    driver.click("Time limit");
    driver.pressKey(KeyCode::escape);
    EXPECT_FALSE(host.hasOpenPopup());
    EXPECT_TRUE(recorded.empty());
    driver.pressKey(KeyCode::escape);
    EXPECT_EQ(recorded, std::vector<std::uint16_t>{KeyCode::escape});
    removeKeyMonitor(*recording);
}

// A pull-down at the trailing edge of a 300-point-wide root, under a 260-point-wide menu.
struct EdgeMenu {
    EdgeMenu()
        : host([] {
              return HStack({Spacer(), Menu("Add",
                                            [] {
                                                return std::vector<MenuItem>{MenuItem::button(
                                                    "A rather long application name", [] {})};
                                            })})
                  .frame(300, 200, Alignment::topLeading);
          }) {
        host.setProposal(300, 200);
    }
    Rect open() {
        TestDriver driver(host);
        driver.click("Add");
        return host.popupFrames().at(0);
    }
    Rect button() { return TestDriver(host).find("Add")->frame; }
    ViewHost host;
};

TEST(MenuPlacement, APullDownLinesUpWithItsButtonAndMovesOnlyToStayInItsBounds) {
    {
        // Held to the root (an off-screen picture): moved in from the edge.
        EdgeMenu m;
        const Rect list = m.open();
        EXPECT_NEAR(list.maxX(), 300, 0.01);
        EXPECT_LT(list.minX(), m.button().minX());
    }
    {
        // On a screen reaching well past the root (a window's): under its button, past the root.
        EdgeMenu m;
        m.host.setFloatingBounds([] { return Rect(-500, -100, 1500, 800); });
        const Rect list = m.open();
        EXPECT_NEAR(list.minX(), m.button().minX(), 0.01);
        EXPECT_GT(list.maxX(), 300);
        EXPECT_GT(list.minY(), m.button().maxY());
    }
    {
        // A screen edge just past the root: moved in only as far as that edge.
        EdgeMenu m;
        m.host.setFloatingBounds([] { return Rect(-500, -100, 850, 800); });
        const Rect list = m.open();
        EXPECT_NEAR(list.maxX(), 350, 0.01);
        EXPECT_LT(list.minX(), m.button().minX());
    }
}

} // namespace
