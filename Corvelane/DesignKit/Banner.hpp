#pragma once

#include "Platform/UI/View.hpp"

#include <functional>
#include <optional>
#include <string>

namespace corvelane {

// A message strip: symbol, wrapping text, an optional quiet action and an optional dismiss cross.
// The action button shows only when both its title and its action are given.
platform::ui::View Banner(std::string symbol, std::string text, platform::ui::Color tint,
                          platform::ui::Color fill, std::optional<std::string> actionTitle = std::nullopt,
                          std::function<void()> action = nullptr, std::function<void()> dismiss = nullptr);

} // namespace corvelane
