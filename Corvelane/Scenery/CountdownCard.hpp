#pragma once

#include "Corvelane/Scenery/CountdownModel.hpp"
#include "Platform/UI/View.hpp"

namespace corvelane {

// The 300 × 300 standby card: "STANDBY", the glowing numeral of `model`, the brand line, on a
// dark rounded card with 30 pt of clear margin. Read when built; rebuild it on the model's change.
platform::ui::View CountdownCard(const CountdownModel& model);

} // namespace corvelane
