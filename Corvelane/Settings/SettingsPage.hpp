#pragma once

#include "Platform/UI/View.hpp"

#include <optional>
#include <string>
#include <vector>

namespace corvelane {

// The three views every settings page is built from. They hold no state and read no store.

// A scrolling page: the title in capitals, a wrapping subtitle, then the sections.
platform::ui::View SettingsPage(std::string title, std::string subtitle,
                                std::vector<platform::ui::View> content);

// A caption over a card of rows, and an optional footer under it.
platform::ui::View SettingsSection(std::string title, std::optional<std::string> footer,
                                   std::vector<platform::ui::View> content);

// One row of a card: an optional symbol column, the title over an optional detail, the control at
// the trailing edge, and a hairline under it unless it is the card's last row.
platform::ui::View SettingRow(std::string title, std::optional<std::string> detail,
                              std::optional<std::string> symbol, bool last, platform::ui::View control);

} // namespace corvelane
