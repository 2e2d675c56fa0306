#pragma once

#include "Platform/UI/View.hpp"

#include <functional>

namespace corvelane {

// What every screen shows while the keyboard is locked: a 62 % black veil, and on the main screen
// only, the card whose "Done cleaning" button runs `done` (which asks for the unlock; it does not
// unlock by itself).
platform::ui::View LockCard(std::function<void()> done, bool isMain);

} // namespace corvelane
