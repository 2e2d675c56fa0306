#pragma once

#include "Platform/UI/View.hpp"

namespace platform::ui {

// The small indeterminate spinner (16 pt); it turns while shown, and stays still in test runs.
// Spoken as "progress" without a value.
View ProgressView();
// A determinate bar showing `fraction` (clamped to 0…1), 6 pt high, as wide as offered (ideally
// 160). Spoken as "progress" with the percentage, cut toward zero, as its value ("42%").
View ProgressView(double fraction);

} // namespace platform::ui
