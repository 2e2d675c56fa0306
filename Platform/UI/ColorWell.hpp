#pragma once

#include "Platform/UI/State.hpp"
#include "Platform/UI/View.hpp"

#include <string>
#include <vector>

namespace platform::ui {

struct NamedColor {
    std::string name;
    std::uint32_t rgb; // 0xRRGGBB
};

// The swatches a colour well offers, in the order shown (rows of six).
const std::vector<NamedColor>& colorWellSwatches();

// A colour well: a bezel showing the colour (opaque, its light value). A click opens a floating
// grid of swatches; picking one writes the binding once and closes it. Spoken as "colorwell" with
// the value "#RRGGBB"; the swatches as "swatch" named by colour.
View ColorWell(std::string label, Binding<Color> color);

// "#RRGGBB" of a colour's light value.
std::string hexString(const Color& color);

} // namespace platform::ui
