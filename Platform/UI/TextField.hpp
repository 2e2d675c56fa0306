#pragma once

#include "Platform/UI/State.hpp"
#include "Platform/UI/View.hpp"

#include <functional>
#include <string>

namespace platform::ui {

// A one-line text field with a rounded border. A click gives it the focus (a ring and a caret show)
// with the caret where the click lands, a double-click selects the word there and a triple-click
// the whole text; a drag from the press selects up to the pointer. Tab or shift-Tab gives it the
// focus with its whole text selected. It takes a Mac text field's keys (TextFieldKeys.hpp): typing
// inserts at the caret or replaces the selection, the arrows move by character, word or to an end
// and with ⇧ extend the selection. It takes the Edit menu's commands (the host's, with their
// keys): Select All selects the whole text; Cut and Copy put the selection on the host's
// pasteboard; Paste puts the pasteboard's text in place of the selection, its lines joined by
// spaces (line breaks alone paste nothing); Undo and Redo step through its edits (a run of typing
// is one step) until it loses the focus. Every edit writes the binding once; Return runs
// `onSubmit`. `prompt` shows, dimmed, while the text is empty. It takes the width it is offered
// (ideally 200). Spoken as "textfield" with the text as its value.
View TextField(std::string label, Binding<std::string> text, std::string prompt = {},
               std::function<void()> onSubmit = nullptr);

} // namespace platform::ui
