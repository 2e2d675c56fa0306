#pragma once

#include "Platform/UI/View.hpp"

#include <optional>
#include <string>

namespace corvelane {

// A capsule label with an optional leading symbol.
platform::ui::View Tag(std::string text, std::optional<std::string> symbol, platform::ui::Color tint,
                       platform::ui::Color fill);

} // namespace corvelane
