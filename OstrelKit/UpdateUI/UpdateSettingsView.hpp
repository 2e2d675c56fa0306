#pragma once

#include "OstrelKit/UpdateUI/UpdateModel.hpp"
#include "Platform/UI/View.hpp"

namespace ostrel {

// The Updates pane of the app's settings: the version, the automatic-download switch, the
// updater's status and "Check Now" (a user-initiated check, which opens the update window).
platform::ui::View UpdateSettingsView(UpdateModel& model);

} // namespace ostrel
