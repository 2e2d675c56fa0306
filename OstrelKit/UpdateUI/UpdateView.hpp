#pragma once

#include "OstrelKit/UpdateUI/UpdateModel.hpp"
#include "Platform/UI/View.hpp"

namespace ostrel {

// The update window's content: the app's icon, a headline, a body and the buttons that fit the
// updater's phase; the default button answers Return. Closing leaves the updater's work alone.
platform::ui::View UpdateView(UpdateModel& model);

} // namespace ostrel
