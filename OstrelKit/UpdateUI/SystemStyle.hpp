#pragma once

#include "Platform/UI/Color.hpp"
#include "Platform/UI/Font.hpp"

namespace ostrel {

// The system's text styles and colours the kit's views use (they never use the app's theme).
namespace SystemFont {
inline const platform::ui::Font body = platform::ui::Font::system(13);
inline const platform::ui::Font callout = platform::ui::Font::system(12);
inline const platform::ui::Font caption = platform::ui::Font::system(10);
} // namespace SystemFont

namespace SystemColors {
inline const platform::ui::Color orange = platform::ui::Color::dynamic(0xFF9500, 0xFF9F0A);
} // namespace SystemColors

} // namespace ostrel
