#pragma once

#include "Platform/UI/Picker.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvelane {

// A picker's choices of whole minutes: first `noneTitle` (no value), then one per number, titled
// by `title`. The Stage page's time limit and the Switches page's auto-off share it.
std::vector<platform::ui::PickerOption<std::optional<std::int64_t>>>
minuteChoices(std::string noneTitle, const std::vector<std::int64_t>& minutes,
              const std::function<std::string(std::int64_t)>& title);

} // namespace corvelane
