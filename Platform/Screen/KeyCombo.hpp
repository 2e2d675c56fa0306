#pragma once

#include "Platform/UI/KeyEvent.hpp"

#include <optional>
#include <string_view>

namespace platform::screen {

// A key combination as a person writes it: modifiers and one key joined by "+", e.g.
// "cmd+shift+a", "ctrl+opt+F5", "⌘+⇧+a", "cmd++". Modifiers: cmd (command, ⌘), shift (⇧),
// opt (option, alt, ⌥), ctrl (control, ⌃), fn. Keys: a character of the US layout, or return,
// tab, space, delete, forward-delete, escape, left, right, up, down, home, end, pageup,
// pagedown, f1…f15 (names in any case). Absent for anything else.
std::optional<ui::KeyEvent> parseKeyCombo(std::string_view combo);

} // namespace platform::screen
