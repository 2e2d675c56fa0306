#pragma once

#include "Platform/UI/View.hpp"

#include <string>

namespace corvelane {

// A tracked caption in capitals, whatever the caller's case.
platform::ui::View Kicker(std::string text, platform::ui::Color color);

} // namespace corvelane
