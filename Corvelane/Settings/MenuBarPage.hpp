#pragma once

#include "Corvelane/Store/StageStore.hpp"
#include "Platform/UI/View.hpp"

namespace corvelane {

// The "Menu Bar" tab: the divider, tidying during shows, and how to set it up.
platform::ui::View MenuBarPage(StageStore& store);

// A drawn strip standing for a menu bar: other apps' icons, the divider, the app's icon, the
// system's icons and a clock, with a caption under the icons a show hides. Always the same picture.
platform::ui::View MenuBarDiagram();

} // namespace corvelane
