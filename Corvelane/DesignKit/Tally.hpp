#pragma once

#include "Platform/UI/View.hpp"

namespace corvelane {

// The on-air lamp. It breathes between bright and dim (2.2 s a cycle) unless the view
// environment asks for reduced motion or the process is a test run; then it stays bright.
platform::ui::View Tally(double size);

} // namespace corvelane
