#pragma once

#include "Platform/UI/View.hpp"

#include <functional>
#include <string>

namespace corvelane {

// A symbol-only button; `help` is both its tooltip and its spoken label.
platform::ui::View IconButton(std::string symbol, std::string help, std::function<void()> action);

} // namespace corvelane
