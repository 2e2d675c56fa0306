#pragma once

#include "Corvelane/Settings/SettingsServices.hpp"
#include "Corvelane/Store/StageStore.hpp"
#include "Platform/UI/View.hpp"

namespace corvelane {

// The "Cues" tab: what starts a show by itself, the apps whose being open starts one, what the
// detection cannot see, and the ways to start one by hand (hotkey, ⌥-click, links to copy).
platform::ui::View CuesPage(StageStore& store, const SettingsServices& services);

// The card of apps whose being open starts a show, with its "Add" menu.
platform::ui::View StartWhenOpenSection(StageStore& store);

} // namespace corvelane
