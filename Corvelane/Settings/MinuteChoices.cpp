/*
 * Builds picker options for an optional minute count. The first option carries noneTitle and no
 * value, followed by one option per entry of `minutes`, titled by the caller's function.
 */
#include "Corvelane/Settings/MinuteChoices.hpp"

namespace corvelane {

std::vector<platform::ui::PickerOption<std::optional<std::int64_t>>>
minuteChoices(std::string noneTitle, const std::vector<std::int64_t>& minutes,
              const std::function<std::string(std::int64_t)>& title) {
    std::vector<platform::ui::PickerOption<std::optional<std::int64_t>>> options{
        {std::move(noneTitle), std::nullopt, std::nullopt}};
    // Entries keep the caller's order; the list is neither sorted nor deduplicated.
    for (const std::int64_t n : minutes) {
        options.push_back({title(n), std::nullopt, n});
    }
    return options;
}

} // namespace corvelane
