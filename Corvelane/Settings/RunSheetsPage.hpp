#pragma once

#include "Corvelane/Store/StageStore.hpp"
#include "Platform/Runtime/DateFormatting.hpp"
#include "Platform/UI/View.hpp"

#include <string>

namespace corvelane {

// The "Run Sheets" tab: past shows, newest first, as cards that open one at a time to show what
// each show set and put back; and a button that clears the history at once. On appearing with
// every card closed it opens the sheet recovered at launch, else the newest.
platform::ui::View RunSheetsPage(StageStore& store);

// A card's second line: its start relative to `now`, its length unless it was recovered, and why
// it ended, joined with " · ".
std::string runSheetSummary(const RunSheet& sheet, TimePoint now,
                            const platform::runtime::DateFormatting::Locale& locale = {});

} // namespace corvelane
