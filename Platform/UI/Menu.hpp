#pragma once

#include "Platform/UI/ControlLook.hpp"
#include "Platform/UI/View.hpp"

#include <functional>
#include <string>
#include <vector>

namespace platform::ui {

enum class MenuStyle { button, borderlessButton };
enum class FloatingPlacement;

// A button that opens a list of actions as a floating layer, lined up with the button and moved
// only to stay on screen. `content` is called each time the list is drawn, so it reflects the
// moment. It opens with nothing highlighted; ↓ highlights the first enabled entry. Choosing an
// entry closes the list, then runs its action; a click outside or Escape closes it. Spoken as
// "menu"; its entries as "menuitem".
View Menu(std::string title, std::function<std::vector<MenuItem>()> content,
          MenuStyle style = MenuStyle::button);

// A menu's highlight, kept in the state of the view whose scope this is.
MenuHighlight menuHighlight(Scope& scope);

// `anchor` with a menu of `items` open over it as a floating layer placed as `placement` says (at
// `point` for FloatingPlacement::atPoint): its rows, and the keys of menuKeyDown. `close` closes it.
View withOpenMenu(View anchor, std::vector<MenuItem> items, MenuHighlight highlight,
                  std::function<void()> close, bool checkColumn, FloatingPlacement placement,
                  Point point = {});

} // namespace platform::ui
