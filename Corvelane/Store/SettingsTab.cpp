/*
 * Converts each settings tab to its text form and back, through one table of names.
 */
#include "Corvelane/Store/SettingsTab.hpp"

#include <cstddef>

namespace corvelane {

namespace {

// Entries must stay in enum order, because rawValue indexes this table by the tab's underlying
// value.
constexpr std::array<std::string_view, 8> names{
    "stage", "cues", "backdrop", "menuBar", "switches", "quiet", "runSheets", "updates",
};

} // namespace

std::string_view rawValue(SettingsTab tab) {
    return names[static_cast<std::size_t>(tab)];
}

template <>
std::optional<SettingsTab> fromRaw<SettingsTab>(std::string_view text) {
    return lookupRaw<SettingsTab>(names, text);
}

} // namespace corvelane
