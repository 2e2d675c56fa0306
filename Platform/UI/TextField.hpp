#pragma once

#include "Platform/UI/State.hpp"
#include "Platform/UI/View.hpp"

#include <functional>
#include <string>

namespace platform::ui {

// A one-line text field with a rounded border. A click gives it the focus (a ring and a caret show)
// with the caret where the click lands, and a drag from there selects up to the pointer; Tab or
// shift-Tab gives it the focus with its whole text selected. Typing inserts at the caret, Delete
// and Forward Delete remove a character, the arrows, Home and End move the caret. It takes the Edit
// menu's commands (the host's, with their keys): Select All selects the whole text. A selection is
// replaced by the next typed text, Delete or Paste and left by an arrow; Cut and Copy put the
// selection on the host's pasteboard; Paste puts the pasteboard's first line in place of the
// selection; Undo and Redo step through its edits (a run of typing is one step) until it loses the
// focus. Every edit writes the binding once; Return runs `onSubmit`. `prompt` shows, dimmed, while
// the text is empty. It takes the width it is offered (ideally 200). Spoken as "textfield" with the
// text as its value.
View TextField(std::string label, Binding<std::string> text, std::string prompt = {},
               std::function<void()> onSubmit = nullptr);

} // namespace platform::ui
