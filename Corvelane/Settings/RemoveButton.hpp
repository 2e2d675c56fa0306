#pragma once

#include "Platform/UI/View.hpp"

#include <functional>
#include <string>

namespace corvelane {

// The minus-in-a-circle button that takes an entry out of an app list, named for accessibility.
platform::ui::View RemoveButton(std::string accessibilityLabel, std::function<void()> remove);

} // namespace corvelane
