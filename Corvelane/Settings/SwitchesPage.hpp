#pragma once

#include "Corvelane/Settings/SettingsServices.hpp"
#include "Corvelane/Store/StageStore.hpp"
#include "Platform/UI/View.hpp"

namespace corvelane {

// The "Switches" tab: per switch its auto-off time, hotkey and pin; the pointer spotlight's size
// and darkness; what is left out on purpose; and the three changes that need a permission or a
// set-up, with their state now.
platform::ui::View SwitchesPage(StageStore& store, const SettingsServices& services);

// One switch's row. Every edit writes the switch's whole preferences, in one settings write.
platform::ui::View SwitchSettingsRow(StageStore& store, SwitchKind kind, bool last,
                                     const SettingsServices& services);

} // namespace corvelane
