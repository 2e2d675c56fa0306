#pragma once

#include "Platform/UI/View.hpp"

#include <vector>

namespace corvelane {

// A soft "mesh": the first colour under three glows of the next three, from the top-trailing
// corner, below the bottom-leading edge and the top-leading corner. Takes at least four colours
// (fewer are padded with the backdrop's fallback colour); any past the fourth are not used.
platform::ui::View MeshBackdrop(std::vector<platform::ui::Color> colors);

} // namespace corvelane
