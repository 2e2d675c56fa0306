#pragma once

#include "Corvelane/Settings/SettingsServices.hpp"
#include "Corvelane/Store/StageStore.hpp"
#include "Platform/UI/View.hpp"

namespace corvelane {

// The "Backdrop" tab: a live miniature of the backdrop, its kind, the kind's own settings and a
// lamp that puts the backdrop up now. In a live store the page loads the main screen's desktop
// picture, blurred, for the wallpaper kind's preview each time it comes on screen.
platform::ui::View BackdropPage(StageStore& store, const SettingsServices& services);

} // namespace corvelane
