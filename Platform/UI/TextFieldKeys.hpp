#pragma once

#include "Platform/UI/KeyEvent.hpp"
#include "Platform/UI/TextUndo.hpp"

#include <optional>

namespace platform::ui {

// What a key does to a one-line text field, as a Mac's text field binds its keys: the text, caret
// and selection after it, and the kind of edit it made (none when it only moved the caret or the
// selection).
struct TextFieldKeyResult {
    EditedText after;
    std::optional<TextUndo::Kind> edit;
};

// The arrows move the caret by a character (⌥: by word, ⌘: to the start or end; ↑, ↓, Home and
// End go to the start or end), and with ⇧ move it away from the anchor to extend the selection;
// ← or → with a selection goes to its start or end. Typing, Delete and Forward Delete replace the
// selection; without one Delete takes the character before the caret (⌥: the word, ⌘: all before
// it) and Forward Delete the one after it (⌥: the word). None when the key is not the field's: a
// shortcut, Return, Escape and keys that type nothing go on to others.
std::optional<TextFieldKeyResult> textFieldKey(const EditedText& now, const KeyEvent& event);

} // namespace platform::ui
