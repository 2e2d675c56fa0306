#pragma once

#include "Foundation/Time.hpp"
#include "OstrelKit/Updater/UpdaterPhase.hpp"
#include "Platform/Runtime/DateFormatting.hpp"

#include <optional>
#include <string>

// The sentences of the update window and the Updates pane, by phase.
namespace ostrel::UpdateTexts {

// The update window's headline ("Corvelane 1.4 is available").
std::string headline(const UpdaterPhase& phase, const std::string& appName);

// The Updates pane's status line. Idle, it says when the last check was relative to `now`
// ("Last checked 5 minutes ago."), or nothing before the first check.
std::string status(const UpdaterPhase& phase, const std::optional<base::TimePoint>& lastChecked,
                   base::TimePoint now, const platform::runtime::DateFormatting::Locale& locale = {});

} // namespace ostrel::UpdateTexts
