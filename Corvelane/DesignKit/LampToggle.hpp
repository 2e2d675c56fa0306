#pragma once

#include "Platform/UI/State.hpp"
#include "Platform/UI/View.hpp"

#include <string>

namespace corvelane {

// A lamp-shaped on/off switch; a click flips the caller's value and the knob slides across.
platform::ui::View LampToggle(platform::ui::Binding<bool> isOn, std::string label);

} // namespace corvelane
