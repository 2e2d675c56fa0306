#pragma once

#include "CorvelaneCore/Effects/Vocabulary.hpp"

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

// The case names in tab order: "stage", "menuBar", …
constexpr std::array<std::string_view, 8> rawValues(SettingsTab) {
    return {"stage", "cues", "backdrop", "menuBar", "switches", "quiet", "runSheets", "updates"};
}

} // namespace corvelane
