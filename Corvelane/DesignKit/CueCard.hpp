#pragma once

#include "Platform/UI/View.hpp"

namespace corvelane {

// The card look of every list and settings section: padded content on the panel fill with a hairline.
platform::ui::View cueCard(platform::ui::View content, double padding, double radius);

} // namespace corvelane
