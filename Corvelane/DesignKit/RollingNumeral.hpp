#pragma once

#include "Platform/UI/View.hpp"

#include <functional>

namespace corvelane {

// A number that counts like a dial: on a change the new number drops in from above while the old
// one drops away below, `travel` points; under reduced motion the two only cross-fade.
// `numeral` draws one number.
platform::ui::View RollingNumeral(int value, double travel, std::function<platform::ui::View(int)> numeral);

} // namespace corvelane
