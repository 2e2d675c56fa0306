/*
 * Maps one key event on a one-line field's text, caret and anchor to the state after it, touching
 * no view. The selection is taken once as the ordered range [from, to). Arrow keys go through
 * moveTo, which keeps or collapses the anchor, and the delete keys go through remove, which takes
 * the selection over the range the key names. Other keys insert text only when no ⌘ or control is
 * held and typesText accepts them, and the result carries the undo kind TextUndo uses to merge
 * runs.
 */
#include "Platform/UI/TextFieldKeys.hpp"

#include "Platform/UI/TextBoundaries.hpp"
#include "Platform/UI/TextEngine.hpp"

#include <algorithm>

namespace platform::ui {

namespace {

// Text a key types, or nothing for control characters and the Mac's function-key characters.
bool typesText(const std::string& chars) {
    if (chars.empty()) {
        return false;
    }
    const auto c0 = static_cast<unsigned char>(chars[0]);
    if (c0 < 0x20 || c0 == 0x7F) {
        return false;
    }
    // A lead byte 0xEF starts a three-byte UTF-8 sequence for U+F000 to U+FFFF, and the masks
    // rebuild the code point: EF 9C 80 gives 0xF000 | 0x700 | 0 = 0xF700, which is refused.
    if (c0 == 0xEF && chars.size() >= 3) {
        const unsigned cp = ((c0 & 0x0Fu) << 12) | ((static_cast<unsigned char>(chars[1]) & 0x3Fu) << 6) |
                            (static_cast<unsigned char>(chars[2]) & 0x3Fu);
        return cp < 0xF700 || cp > 0xF8FF;
    }
    return true;
}

} // namespace

std::optional<TextFieldKeyResult> textFieldKey(const EditedText& now, const KeyEvent& event) {
    const bool shift = event.has(ModifierFlags::shift), option = event.has(ModifierFlags::option),
               command = event.has(ModifierFlags::command);
    const std::string& text = now.text;
    const TextBoundaries bounds(text);
    // The anchor may lie after the caret, so both ends are ordered here before any range is cut.
    const std::size_t from = std::min(now.anchor, now.caret), to = std::max(now.anchor, now.caret);
    const bool selected = from != to;

    // With ⇧ the anchor stays and the caret moves away from it; without, the selection ends.
    const auto moveTo = [&](std::size_t at) {
        return TextFieldKeyResult{{text, at, shift ? now.anchor : at}, std::nullopt};
    };
    // Removes [start, end), or the selection when there is one.
    const auto remove = [&](std::size_t start, std::size_t end) {
        if (selected) {
            start = from;
            end = to;
        }
        if (start == end) {
            return TextFieldKeyResult{now, std::nullopt};
        }
        return TextFieldKeyResult{{text.substr(0, start) + text.substr(end), start, start},
                                  TextUndo::Kind::deleting};
    };

    switch (event.keyCode) {
    case KeyCode::leftArrow:
        if (command) {
            return moveTo(0);
        }
        if (option) {
            // With ⇧ the word jump starts at the caret, the selection's moving end; without it, it
            // starts at the selection's start, so the selection collapses.
            return moveTo(bounds.wordStartBefore(shift ? now.caret : from));
        }
        return moveTo(selected && !shift ? from : bounds.before(now.caret));
    case KeyCode::rightArrow:
        if (command) {
            return moveTo(text.size());
        }
        if (option) {
            return moveTo(bounds.wordEndAfter(shift ? now.caret : to));
        }
        return moveTo(selected && !shift ? to : bounds.after(now.caret));
    case KeyCode::upArrow:
    case KeyCode::home:
        return moveTo(0); // a one-line field's start
    case KeyCode::downArrow:
    case KeyCode::end:
        return moveTo(text.size());
    case KeyCode::deleteKey:
        return remove(command  ? 0
                      : option ? bounds.wordStartBefore(now.caret)
                               : bounds.before(now.caret),
                      now.caret);
    case KeyCode::forwardDelete:
        return remove(now.caret, option ? bounds.wordEndAfter(now.caret) : bounds.after(now.caret));
    default:
        break;
    }
    // Return and Escape type control characters, so they end here with nothing and reach other
    // handlers.
    if (command || event.has(ModifierFlags::control) || !typesText(event.characters)) {
        return std::nullopt;
    }
    const std::string typed = sanitizedUtf8(event.characters);
    // For example, "abcd" with [1, 3) selected and "X" typed gives "aXd" with the caret at 1 + 1 =
    // 2.
    const std::size_t at = from + typed.size();
    return TextFieldKeyResult{{text.substr(0, from) + typed + text.substr(to), at, at},
                              TextUndo::Kind::typing};
}

} // namespace platform::ui
