#pragma once

#include "Platform/UI/KeyEvent.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform::ui {

// The standard Edit menu's commands on text, in the menu's order.
enum class EditCommand { undo, redo, cut, copy, paste, selectAll };

// Each command's menu title and key: the one table the Edit menu shows and every text view takes
// the keys from, so the two never disagree.
struct StandardEditCommand {
    EditCommand command;
    const char* title;
    std::uint16_t keyCode;
    const char* key; // the key's character, as a menu shows it
    std::uint64_t modifierFlags;
};
extern const std::array<StandardEditCommand, 6> standardEditCommands;

// The command a key press stands for (⌘Z, ⇧⌘Z, ⌘X, ⌘C, ⌘V, ⌘A), if any.
std::optional<EditCommand> editCommandFor(const KeyEvent& event);

// What a focused text view offers the Edit menu's commands: its selected text (empty without a
// selection), whether it has an edit to undo or redo, and how it performs a command (Paste gets
// the pasteboard's text).
struct TextEditing {
    std::string selection;
    bool canUndo = false;
    bool canRedo = false;
    std::function<void(EditCommand, const std::string& pasted)> perform;
};

// Where Cut and Copy put text and Paste takes it from (a window's: the general pasteboard).
struct TextPasteboard {
    std::function<std::optional<std::string>()> string;
    std::function<void(const std::string&)> setString;
};

} // namespace platform::ui
