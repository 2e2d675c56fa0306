#pragma once

#include "Platform/UI/State.hpp"
#include "Platform/UI/View.hpp"

#include <optional>

namespace platform::ui {

// A horizontal slider over [minimum, maximum], continuous or in steps of `step` (with tick marks).
// Dragging writes the binding on every movement that changes the value; a click takes focus, and
// the arrow keys then move it by one step (a twentieth of the range when continuous). It takes the
// width it is offered (ideally 160). Spoken as "slider" with its value as the value.
View Slider(std::string label, Binding<double> value, double minimum, double maximum,
            std::optional<double> step = std::nullopt);

} // namespace platform::ui
