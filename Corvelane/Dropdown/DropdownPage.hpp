#pragma once

#include "Platform/UI/View.hpp"

#include <vector>

namespace corvelane {

// A page of the dropdown: `top`, then the `middle` views, then `bottom`, one column spaced and
// padded by Theme::Space::m. Offered less height than that (a screen too short for it), `top` and
// `bottom` keep their place and the middle scrolls between them.
platform::ui::View dropdownPage(platform::ui::View top, std::vector<platform::ui::View> middle,
                                platform::ui::View bottom);

} // namespace corvelane
