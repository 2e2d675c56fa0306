#pragma once

#include "Platform/UI/State.hpp"
#include "Platform/UI/View.hpp"

namespace platform::ui {

enum class ToggleStyle { switchStyle, checkbox };

// An on/off control: a switch with its label before it, or a check box with its label after it.
// A click anywhere on it flips the binding (one write). Spoken as "switch" or "checkbox" with the
// value "On" or "Off". An empty label shows none (give one to accessibility then).
View Toggle(std::string label, Binding<bool> isOn, ToggleStyle style = ToggleStyle::switchStyle);

} // namespace platform::ui
