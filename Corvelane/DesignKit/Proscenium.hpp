#pragma once

#include "Platform/UI/View.hpp"

namespace corvelane {

// The stage header's theatre: a dark stage with a pool of light, two velvet curtains drawn aside
// by `open` (0 closed … 1 open), a pelmet and footlights. `lit` (0…1) sets the stage light.
// It takes the width its container offers and is `height` high, always in the dark appearance.
// Changes of `open` and `lit` move every part along the animation in force.
platform::ui::View Proscenium(double open, double lit, double height, platform::ui::View stage,
                              platform::ui::View front);

} // namespace corvelane
