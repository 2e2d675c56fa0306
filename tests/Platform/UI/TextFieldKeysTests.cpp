#include "Platform/UI/TextFieldKeys.hpp"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// A field's state written out: the text with "|" at the caret and "^" at the selection's anchor
// (left out when nothing is selected).
EditedText marked(std::string s) {
    const auto caret = s.find('|');
    s.erase(caret, 1);
    const auto anchor = s.find('^');
    if (anchor == std::string::npos) {
        return {s, caret, caret};
    }
    s.erase(anchor, 1);
    return {s, anchor < caret ? caret - 1 : caret, anchor};
}

std::string marks(const EditedText& e) {
    std::string s = e.text;
    if (e.anchor == e.caret) {
        return s.insert(e.caret, "|");
    }
    s.insert(std::max(e.anchor, e.caret), e.anchor > e.caret ? "^" : "|");
    return s.insert(std::min(e.anchor, e.caret), e.anchor < e.caret ? "^" : "|");
}

constexpr std::uint64_t shift = ModifierFlags::shift, option = ModifierFlags::option,
                        command = ModifierFlags::command;
constexpr auto typing = TextUndo::Kind::typing, deleting = TextUndo::Kind::deleting;

struct Case {
    const char* before;
    KeyEvent key;
    std::optional<std::string> after; // none: the key is not the field's
    std::optional<TextUndo::Kind> edit = std::nullopt;
};

KeyEvent key(std::uint16_t code, std::uint64_t modifiers = 0) {
    return KeyEvent::key(code, modifiers);
}

TEST(TextFieldKeys, EachKeyMovesTheCaretExtendsTheSelectionOrEditsAsOnAMac) {
    using namespace KeyCode;
    const std::vector<Case> cases{
        // ← and → go by one character, to a selection's start or end, and stop at the ends.
        {"Corvelane Quiet On|", key(leftArrow), "Corvelane Quiet O|n"},
        {"Corvelane| Quiet On", key(rightArrow), "Corvelane |Quiet On"},
        {"|Corvelane", key(leftArrow), "|Corvelane"},
        {"Corvelane|", key(rightArrow), "Corvelane|"},
        {"Corvelane ^Quiet| On", key(leftArrow), "Corvelane |Quiet On"},
        {"Corvelane |Quiet^ On", key(rightArrow), "Corvelane Quiet| On"},
        {"Corvelane ^Quiet| On", key(rightArrow), "Corvelane Quiet| On"},
        {"|", key(leftArrow), "|"},
        // With ⇧ the caret moves away from a fixed anchor, and back over it.
        {"Corvelane Quiet On|", key(leftArrow, shift), "Corvelane Quiet O|n^"},
        {"Corvelane Quiet O|n^", key(leftArrow, shift), "Corvelane Quiet |On^"},
        {"Corvelane Quiet |On^", key(rightArrow, shift), "Corvelane Quiet O|n^"},
        {"Corv^e|lane", key(leftArrow, shift), "Corv|elane"},
        {"Corv|elane", key(rightArrow, shift), "Corv^e|lane"},
        {"|Corvelane^", key(leftArrow, shift), "|Corvelane^"},
        {"^Corvelane|", key(rightArrow, shift), "^Corvelane|"},
        // ↑ and ↓ (and Home and End) go to a one-line field's start and end.
        {"Corvelane Qu|iet", key(upArrow), "|Corvelane Quiet"},
        {"Corvelane ^Qu|iet", key(downArrow), "Corvelane Quiet|"},
        {"Corvelane Qu|iet", key(upArrow, shift), "|Corvelane Qu^iet"},
        {"Corvelane Qu|iet", key(downArrow, shift), "Corvelane Qu^iet|"},
        {"Corvelane Qu|iet", key(home, shift), "|Corvelane Qu^iet"},
        {"Corvelane Qu|iet", key(end), "Corvelane Quiet|"},
        // ⌘ goes to the start or end, selecting with ⇧.
        {"Corvelane Qu|iet", key(leftArrow, command), "|Corvelane Quiet"},
        {"Corvelane Qu|iet", key(rightArrow, command), "Corvelane Quiet|"},
        {"Corvelane ^Quiet|", key(leftArrow, command), "|Corvelane Quiet"},
        {"Corvelane Qu|iet", key(leftArrow, shift | command), "|Corvelane Qu^iet"},
        {"Corvelane Qu|iet", key(rightArrow, shift | command), "Corvelane Qu^iet|"},
        {"Corvelane ^Qu|iet", key(leftArrow, shift | command), "|Corvelane ^Quiet"},
        {"Corvelane Qu|iet", key(upArrow, command), "|Corvelane Quiet"},
        {"Corvelane Qu|iet", key(downArrow, shift | command), "Corvelane Qu^iet|"},
        // ⌥→ goes to the end of the next word, ⌥← to the start of the previous one; words are runs
        // of letters and digits.
        {"|Corvelane Quiet On", key(rightArrow, option), "Corvelane| Quiet On"},
        {"Corvelane| Quiet On", key(rightArrow, option), "Corvelane Quiet| On"},
        {"Corv|elane Quiet", key(rightArrow, option), "Corvelane| Quiet"},
        {"Corvelane Quiet On|", key(leftArrow, option), "Corvelane Quiet |On"},
        {"Corvelane Quiet |On", key(leftArrow, option), "Corvelane |Quiet On"},
        {"Corvelane Qu|iet", key(leftArrow, option), "Corvelane |Quiet"},
        {"|Corvelane", key(leftArrow, option), "|Corvelane"},
        {"Corvelane|", key(rightArrow, option), "Corvelane|"},
        {"Quiet| — On!", key(rightArrow, option), "Quiet — On|!"},
        {"Quiet — On|!", key(rightArrow, option), "Quiet — On!|"},
        {"Take 2|5 now", key(leftArrow, option), "Take |25 now"},
        {"abc123|", key(leftArrow, option), "|abc123"},
        // … from a selection's end (→) or start (←), and with ⇧ from the caret, the anchor kept.
        {"^Corv|elane Quiet", key(rightArrow, option), "Corvelane| Quiet"},
        {"Corvelane Qu^iet|", key(leftArrow, option), "Corvelane |Quiet"},
        {"|Corvelane Quiet", key(rightArrow, shift | option), "^Corvelane| Quiet"},
        {"^Corvelane| Quiet", key(rightArrow, shift | option), "^Corvelane Quiet|"},
        {"Corvelane Quiet|", key(leftArrow, shift | option), "Corvelane |Quiet^"},
        // Characters of several bytes, and of several code points, are one step.
        {"Café|", key(leftArrow), "Caf|é"},
        {"Caf|é", key(rightArrow), "Café|"},
        {"Cafe\u0301|", key(leftArrow), "Caf|e\u0301"},
        {"a|👩‍💻b", key(rightArrow), "a👩‍💻|b"},
        {"a👩‍💻|b", key(leftArrow, shift), "a|👩‍💻^b"},
        {"|nai\u0308ve café", key(rightArrow, option), "nai\u0308ve| café"},
        {"nai\u0308ve café|", key(leftArrow, option), "nai\u0308ve |café"},
        // Delete and Forward Delete take a character, a word with ⌥, all before the caret with ⌘,
        // or the selection when there is one.
        {"Corvelane Quiet On|", key(deleteKey), "Corvelane Quiet O|", deleting},
        {"Corvelane Quiet| On^", key(deleteKey), "Corvelane Quiet|", deleting},
        {"Corvelane ^Quiet| On", key(deleteKey, command), "Corvelane | On", deleting},
        {"|Corvelane", key(deleteKey), "|Corvelane"},
        {"Corvelane Qu|iet", key(deleteKey, command), "|iet", deleting},
        {"Corvelane Qu|iet", key(deleteKey, option), "Corvelane |iet", deleting},
        {"Corvelane |Quiet", key(deleteKey, option), "|Quiet", deleting},
        {"a👩‍💻|", key(deleteKey), "a|", deleting},
        {"Cafe\u0301|", key(deleteKey), "Caf|", deleting},
        {"Corvelane| Quiet", key(forwardDelete), "Corvelane|Quiet", deleting},
        {"Corvelane |Quiet^ On", key(forwardDelete), "Corvelane | On", deleting},
        {"Corvelane|", key(forwardDelete), "Corvelane|"},
        {"Corvelane| Quiet On", key(forwardDelete, option), "Corvelane| On", deleting},
        {"|é!", key(forwardDelete), "|!", deleting},
        // Typing goes in at the caret or in place of the selection.
        {"Corvelane |Quiet", KeyEvent::typing("x"), "Corvelane x|Quiet", typing},
        {"Corvelane ^Quiet| On", KeyEvent::typing("x"), "Corvelane x| On", typing},
        {"^Corvelane|", KeyEvent::typing("é"), "é|", typing},
        {"|", KeyEvent::typing("👩‍💻"), "👩‍💻|", typing},
        {"Corvelane|", key(a, shift), "CorvelaneA|", typing},
        // Shortcuts and keys that type nothing are not the field's.
        {"Corvelane|", key(s, command), std::nullopt},
        {"Corvelane|", key(a, ModifierFlags::control), std::nullopt},
        {"Corvelane|", key(escape), std::nullopt},
        {"Corvelane|", key(returnKey), std::nullopt},
        {"Corvelane|", key(f5), std::nullopt},
        {"Corvelane|", key(pageUp), std::nullopt},
    };
    for (const auto& c : cases) {
        const EditedText before = marked(c.before);
        ASSERT_EQ(marks(before), c.before); // the notation reads back
        const auto result = textFieldKey(before, c.key);
        SCOPED_TRACE(std::string(c.before) + " key " + std::to_string(c.key.keyCode) + " flags " +
                     std::to_string(c.key.modifierFlags));
        ASSERT_EQ(result.has_value(), c.after.has_value());
        if (result) {
            EXPECT_EQ(marks(result->after), *c.after);
            EXPECT_EQ(result->edit, c.edit);
        }
    }
}

} // namespace
