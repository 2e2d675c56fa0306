/*
 * Tests input handling of the presenter. One test covers the choice of running it from an
 * environment lookup. The other covers turning X keysyms and modifier masks into Mac key codes and
 * flags, and reading a keycode-to-keysym table both ways.
 */
#include "Platform/Screen/Presenter.hpp"
#include "Platform/Screen/XKeyMap.hpp"
#include "Platform/UI/KeyEvent.hpp"

#include <gtest/gtest.h>
#include <map>

using namespace platform::screen;
namespace KeyCode = platform::ui::KeyCode;
namespace ModifierFlags = platform::ui::ModifierFlags;

TEST(Presenter, IsWantedOnlyWithADisplayAndNotHeadless) {
    struct Case {
        std::map<std::string, std::string> environment;
        bool wanted;
    };
    const std::vector<Case> cases = {
        {{}, false},
        {{{"DISPLAY", ""}}, false},
        {{{"DISPLAY", ":0"}}, true},
        {{{"DISPLAY", ":0"}, {"CORVELANE_HEADLESS", "1"}}, false},
        {{{"DISPLAY", ":0"}, {"CORVELANE_HEADLESS", "0"}}, true},
        {{{"CORVELANE_HEADLESS", "1"}}, false},
    };
    for (const auto& c : cases) {
        // Unset names give nullopt, so an unset DISPLAY and an empty one are tested as separate
        // cases; both count as no display.
        const auto lookup = [&](std::string_view name) -> std::optional<std::string> {
            const auto found = c.environment.find(std::string(name));
            return found == c.environment.end() ? std::nullopt : std::optional<std::string>(found->second);
        };
        // The environment's size only labels a failing case.
        EXPECT_EQ(Presenter::isWanted(lookup), c.wanted) << c.environment.size();
    }
}

TEST(XKeyMap, XKeysBecomeMacKeysAndFlags) {
    const auto key = [](std::uint32_t keysym) { return macKeyForKeysym(keysym); };
    EXPECT_EQ(key('a')->keyCode, KeyCode::a);
    // Upper- and lower-case letters give the same key code.
    EXPECT_EQ(key('A')->keyCode, KeyCode::a);
    EXPECT_EQ(key('1')->keyCode, KeyCode::digit1);
    EXPECT_EQ(key(0xff0d)->keyCode, KeyCode::returnKey);
    EXPECT_EQ(key(0xff08)->keyCode, KeyCode::deleteKey);
    EXPECT_EQ(key(0xffff)->keyCode, KeyCode::forwardDelete);
    EXPECT_EQ(key(0xffc2)->keyCode, KeyCode::f5);
    EXPECT_EQ(key(0xff51)->keyCode, KeyCode::leftArrow);
    EXPECT_EQ(key(0xffeb)->kind, MacKey::Kind::modifier);
    EXPECT_EQ(key(0xffeb)->modifierFlag, ModifierFlags::command);
    EXPECT_EQ(key(0xffe9)->modifierFlag, ModifierFlags::option);
    EXPECT_EQ(key(0x1008ff13)->kind, MacKey::Kind::systemKey); // volume up
    // A keysym with no Mac counterpart gives nullopt, not a code.
    EXPECT_EQ(key(0xfe03), std::nullopt);                      // a key the Mac lacks

    EXPECT_EQ(macModifierFlags(0), 0u);
    EXPECT_EQ(macModifierFlags(1 | 4 | 8 | 64),
              ModifierFlags::shift | ModifierFlags::control | ModifierFlags::option | ModifierFlags::command);
    EXPECT_EQ(macModifierFlags(16), 0u); // Num Lock means nothing to the Mac

    // Read two entries per key from keycode 8: keycode 8 holds 'a','A', keycode 9 holds 0xff0d,0,
    // and keycode 10 holds 's','S'. keysym returns each key's first entry.
    const XKeyboardMapping mapping(8, 2, {'a', 'A', 0xff0d, 0, 's', 'S'});
    EXPECT_EQ(mapping.keysym(8), static_cast<std::uint32_t>('a'));
    EXPECT_EQ(mapping.keysym(10), static_cast<std::uint32_t>('s'));
    // Keycode 7 is below the table and keycode 11 is past its end, so both give 0.
    EXPECT_EQ(mapping.keysym(7), 0u);
    EXPECT_EQ(mapping.keysym(11), 0u);
    EXPECT_EQ(mapping.keycode(0xff0d), 9);
    // 'S' appears only as a second entry, so no keycode is found for it.
    EXPECT_EQ(mapping.keycode('S'), std::nullopt); // only unshifted symbols name a key
}
