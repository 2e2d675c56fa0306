#pragma once

#include "Platform/UI/View.hpp"

#include <string>

namespace corvelane {

// A numbered step of a set-up guide: the unlit cue chip, then the text wrapping under itself.
platform::ui::View StepRow(int number, std::string text);

} // namespace corvelane
