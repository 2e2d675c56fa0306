/*
 * Checks HotkeyRecorder's two static helpers. keyName maps a key code to a display name only for
 * function and special keys, and returns nullopt for the rest. hotkey turns a key event into a
 * Hotkey made of key code, modifier bits and a display name. It returns nullopt when the event
 * carries no characters.
 */
#include "Corvelane/Settings/HotkeyRecorder.hpp"

#include <gtest/gtest.h>

namespace corvelane {
namespace {

using platform::ui::KeyEvent;
using platform::ui::KeyCode::a;
namespace Flags = platform::ui::ModifierFlags;

TEST(HotkeyRecorder, NamesFunctionAndSpecialKeysOnly) {
    EXPECT_EQ(HotkeyRecorder::keyName(122), "F1");
    EXPECT_EQ(HotkeyRecorder::keyName(113), "F15");
    EXPECT_EQ(HotkeyRecorder::keyName(49), "Space");
    EXPECT_EQ(HotkeyRecorder::keyName(36), "↩");
    EXPECT_EQ(HotkeyRecorder::keyName(119), "↘");
    // Code 0 gets no name here even though hotkey names the same key "A" from the event's
    // characters, so ordinary letter keys fall outside keyName's table.
    EXPECT_EQ(HotkeyRecorder::keyName(0), std::nullopt);
    EXPECT_EQ(HotkeyRecorder::keyName(53), std::nullopt); // escape
}

TEST(HotkeyRecorder, MakesTheCombinationOfAKeyPress) {
    EXPECT_EQ(HotkeyRecorder::hotkey(KeyEvent::key(a, Flags::control | Flags::option)),
              (Hotkey{0, 6144, "A"}));
    // Caps lock does not reach the result: only the command and shift bits survive in the expected
    // flags.
    EXPECT_EQ(HotkeyRecorder::hotkey(KeyEvent::key(a, Flags::command | Flags::shift | Flags::capsLock)),
              (Hotkey{0, Hotkey::cmd | Hotkey::shift, "A"}));
    // With no modifiers the flags are 0, and the name comes from keyName because F5 is a special
    // key.
    EXPECT_EQ(HotkeyRecorder::hotkey(KeyEvent::key(platform::ui::KeyCode::f5)), (Hotkey{96, 0, "F5"}));
    EXPECT_EQ(HotkeyRecorder::hotkey(KeyEvent::key(platform::ui::KeyCode::space, Flags::option)),
              (Hotkey{49, Hotkey::option, "Space"}));

    KeyEvent accented;
    accented.keyCode = 41;
    accented.charactersIgnoringModifiers = "é";
    // With no special name for code 41, the name is the characters ignoring modifiers,
    // upper-cased, so "é" is shown as "É".
    EXPECT_EQ(HotkeyRecorder::hotkey(accented), (Hotkey{41, 0, "É"}));

    KeyEvent silent;
    silent.keyCode = 63;
    silent.modifierFlags = Flags::command;
    // A command press whose event has no characters yields no hotkey at all, not a hotkey with an
    // empty name.
    EXPECT_EQ(HotkeyRecorder::hotkey(silent), std::nullopt);
}

} // namespace
} // namespace corvelane
