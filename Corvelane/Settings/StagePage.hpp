#pragma once

#include "Corvelane/Store/StageStore.hpp"
#include "Platform/UI/View.hpp"

namespace corvelane {

// The "Stage" tab: what a show changes, its timing and resolution, the apps it keeps visible and
// the login item. A planned change that cannot be made now shows its note in place of its detail.
platform::ui::View StagePage(StageStore& store);

// The card of apps a show never hides, with its "Add" menu of running apps.
platform::ui::View KeepVisibleSection(StageStore& store);

} // namespace corvelane
