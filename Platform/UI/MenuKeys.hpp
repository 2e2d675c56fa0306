#pragma once

// The keyboard in an open menu. The pointer and the keyboard move one highlight, as on a Mac:
// resting on an entry highlights it, ↑ and ↓ move it from there.

#include "Platform/UI/KeyEvent.hpp"
#include "Platform/UI/State.hpp"
#include "Platform/UI/View.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace platform::ui {

// The highlighted entry of an open menu, by its position among the menu's items; none for none.
using MenuHighlight = Binding<std::optional<std::size_t>>;

// The enabled entry after (`direction` 1) or before (-1) `from`, passing over dividers, captions
// and disabled entries; from none, the first or the last. At either end the highlight stays.
std::optional<std::size_t> nextHighlight(const std::vector<MenuItem>& items, std::optional<std::size_t> from,
                                         int direction);

// Chooses an entry: the menu closes, then the entry's action runs.
void chooseMenuItem(const MenuItem& item, const std::function<void()>& close);

// A key pressed while the menu is open: ↓ and ↑ move the highlight; Return, Enter and Space
// choose the highlighted entry, and with none Return and Enter close the menu. False for any
// other key (Escape is the one who opened the menu's to handle).
bool menuKeyDown(const std::vector<MenuItem>& items, const MenuHighlight& highlight,
                 const std::function<void()>& close, const KeyEvent& event);

} // namespace platform::ui
