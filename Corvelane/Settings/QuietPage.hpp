#pragma once

#include "Corvelane/Settings/SettingsServices.hpp"
#include "Corvelane/Store/StageStore.hpp"
#include "Platform/UI/View.hpp"

namespace corvelane {

// The "Quiet" tab: whether the two Do Not Disturb shortcuts were found, their names, how to make
// them, and the limits of the quiet features.
platform::ui::View QuietPage(StageStore& store, const SettingsServices& services);

} // namespace corvelane
