#pragma once

#include "Corvelane/Settings/SettingsServices.hpp"
#include "Corvelane/Store/StageStore.hpp"
#include "Platform/UI/View.hpp"

#include <string>

namespace corvelane {

// The settings window's root: eight tabs bound to the store's settings tab, 660 × 660 points
// whatever the page (long pages scroll). Each page is built afresh when its tab is chosen.
platform::ui::View SettingsTabs(StageStore& store, const SettingsServices& services);

// The tab's label, which is also the settings window's title while the tab is selected.
std::string tabLabel(SettingsTab tab);

} // namespace corvelane
