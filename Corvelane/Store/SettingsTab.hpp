#pragma once

#include "CorvelaneCore/Support/RawValue.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace corvelane {

// The settings window's pages, in tab order. A tab is known by its text form.
enum class SettingsTab { stage, cues, backdrop, menuBar, switches, quiet, runSheets, updates };

inline constexpr std::array<SettingsTab, 8> allSettingsTabs{
    SettingsTab::stage,    SettingsTab::cues,  SettingsTab::backdrop,  SettingsTab::menuBar,
    SettingsTab::switches, SettingsTab::quiet, SettingsTab::runSheets, SettingsTab::updates,
};

// The case name: "stage", "menuBar", …
std::string_view rawValue(SettingsTab tab);
template <>
std::optional<SettingsTab> fromRaw<SettingsTab>(std::string_view text);

} // namespace corvelane
