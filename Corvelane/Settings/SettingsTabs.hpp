#pragma once

#include "Corvelane/Settings/SettingsServices.hpp"
#include "Corvelane/Store/StageStore.hpp"
#include "Platform/UI/View.hpp"

namespace corvelane {

// The settings window's root: eight tabs bound to the store's settings tab, 660 × 660 points
// whatever the page (long pages scroll). Each page is built afresh when its tab is chosen.
platform::ui::View SettingsTabs(StageStore& store, const SettingsServices& services);

} // namespace corvelane
