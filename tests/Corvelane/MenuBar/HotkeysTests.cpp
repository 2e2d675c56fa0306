/*
 * Checks Hotkeys against the emulated event server. registerHotkeys hands each entry's key to the
 * host under Hotkeys::signature and returns the ids the host refused. Each call replaces the whole
 * previous set, and a key with no modifier is dropped without a word unless it is a function key.
 * A press is delivered as a hot key, but its action runs only when the main queue is advanced.
 * During a test run, nothing is registered.
 */
#include "Corvelane/MenuBar/Hotkeys.hpp"
#include "MenuBarFixture.hpp"

namespace corvelane {
namespace {

using platform::ui::KeyEvent;
using platform::ui::KeyCode::a;
using platform::ui::KeyCode::s;
namespace Flags = platform::ui::ModifierFlags;

class HotkeysTest : public testkit::MenuBarTest {
protected:
    // Uses the fixture's manual queue, so each test decides when actions run.
    std::shared_ptr<Hotkeys> hotkeys = std::make_shared<Hotkeys>(server.events().hotKeys(), mainQueue);
    std::vector<std::uint32_t> pressed;

    // Each action appends its own id, so `pressed` shows which keys fired and in what order.
    Hotkeys::Entry entry(std::uint32_t id, Hotkey hotkey) {
        return {id, std::move(hotkey), [this, id] { pressed.push_back(id); }};
    }
    // Returns how the server delivered the key; hotKey means a registered hot key took it.
    platform::screen::KeyDelivery press(std::uint16_t key, std::uint64_t flags) {
        return server.events().keyDown(KeyEvent::key(key, flags));
    }
};

TEST_F(HotkeysTest, APressRunsItsActionFromTheMainQueue) {
    const auto failures = hotkeys->registerHotkeys(
        {entry(1, Hotkey::defaultStage()), entry(105, Hotkey{a, Hotkey::control | Hotkey::option, "A"})});
    EXPECT_TRUE(failures.empty());
    const auto& keys = host->state().hotKeys;
    // A fresh host already holds others' keys, so only the growth is counted.
    ASSERT_EQ(keys.size() - platform::host::HostState::fresh().hotKeys.size(), 2u);
    // The last key added is the last entry's, id 105.
    EXPECT_EQ(keys.back().signature, Hotkeys::signature);
    EXPECT_EQ(keys.back().id, 105u);

    // The default stage key is s with control, option and command; it answers to id 1 below.
    EXPECT_EQ(press(s, Flags::control | Flags::option | Flags::command),
              platform::screen::KeyDelivery::hotKey);
    EXPECT_TRUE(pressed.empty()); // not inside the key's delivery
    // advance(0) runs only the work due now, which is where the action waits.
    mainQueue.advance(0);
    EXPECT_EQ(pressed, (std::vector<std::uint32_t>{1}));
    press(a, Flags::control | Flags::option);
    // Control alone does not match control+option, so nothing is queued for it.
    press(a, Flags::control); // not ours
    mainQueue.advance(0);
    EXPECT_EQ(pressed, (std::vector<std::uint32_t>{1, 105}));
}

TEST_F(HotkeysTest, EachRegistrationReplacesTheLastAndReportsWhatIsTaken) {
    // Another app holds ⌘⇧3 (a screenshot key of a fresh Mac).
    const Hotkey taken{platform::ui::KeyCode::digit3, Hotkey::cmd | Hotkey::shift, "3"};
    const Hotkey plainA{a, 0, "A"};
    const Hotkey plainF{platform::ui::KeyCode::f, 0, "F"};
    // Only 100 is reported; 101 and 103 are dropped for lacking a modifier, and F5 is kept.
    EXPECT_EQ(hotkeys->registerHotkeys(
                  {entry(1, Hotkey::defaultStage()), entry(100, taken), entry(101, plainA),
                   entry(102, Hotkey{platform::ui::KeyCode::f5, 0, "F5"}), entry(103, plainF)}),
              (std::vector<std::uint32_t>{100}));
    EXPECT_TRUE(hotkeys->isRegistered(1));
    EXPECT_FALSE(hotkeys->isRegistered(101)); // unusable: dropped without a word
    EXPECT_TRUE(hotkeys->isRegistered(102));  // function keys need no modifier
    EXPECT_FALSE(hotkeys->isRegistered(103)); // the letter F is no function key
    EXPECT_NE(press(platform::ui::KeyCode::f, 0), platform::screen::KeyDelivery::hotKey);

    // The new set holds only the dropped plain A, so the host goes back to its fresh keys and id 1
    // is gone.
    EXPECT_TRUE(hotkeys->registerHotkeys({entry(101, plainA)}).empty());
    EXPECT_FALSE(hotkeys->isRegistered(1));
    EXPECT_EQ(host->state().hotKeys, platform::host::HostState::fresh().hotKeys);
    press(s, Flags::control | Flags::option | Flags::command);
    mainQueue.advance(0);
    EXPECT_TRUE(pressed.empty());
}

TEST_F(HotkeysTest, ATestRunRegistersNothing) {
    // TearDown of MenuBarTest clears this marker again.
    Harness::overrideEnvForTesting(Harness::Environment{{"CORVELANE_FLOWTEST", "1"}});
    EXPECT_TRUE(hotkeys->registerHotkeys({entry(1, Hotkey::defaultStage())}).empty());
    EXPECT_FALSE(hotkeys->isRegistered(1));
    EXPECT_EQ(host->state().hotKeys, platform::host::HostState::fresh().hotKeys);
}

} // namespace
} // namespace corvelane
