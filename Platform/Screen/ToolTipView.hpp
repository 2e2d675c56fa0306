#pragma once

#include "Platform/UI/View.hpp"

#include <string>

namespace platform::screen {

// The look of a help tag (a tooltip): small system-font text on a pale rounded plate with a thin
// edge in light, light text on dark grey in dark.
ui::View ToolTipView(const std::string& text);

// The widest a tag grows before its text wraps.
inline constexpr double toolTipMaxWidth = 300;

} // namespace platform::screen
