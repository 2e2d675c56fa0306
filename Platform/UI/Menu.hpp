#pragma once

#include "Platform/UI/ControlLook.hpp"
#include "Platform/UI/View.hpp"

#include <functional>
#include <string>
#include <vector>

namespace platform::ui {

enum class MenuStyle { button, borderlessButton };

// A button that opens a list of actions as a floating layer. `content` is called each time the
// list is drawn, so it reflects the moment. Choosing an entry closes the list, then runs its
// action; a click outside or Escape closes it. Spoken as "menu"; its entries as "menuitem".
View Menu(std::string title, std::function<std::vector<MenuItem>()> content,
          MenuStyle style = MenuStyle::button);

} // namespace platform::ui
