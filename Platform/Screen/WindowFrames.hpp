#pragma once

#include "Platform/Screen/Screen.hpp"
#include "Platform/UI/Color.hpp"

#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace platform::screen {

// How other apps' windows look on the emulated screen: plain titled frames with their app's name,
// the front app's front window with coloured traffic lights, the others grey.
namespace WindowFrames {

constexpr double cornerRadius = 10;
constexpr double titleBarHeight = 28;
// How far a window's shadow reaches past its frame, and how dark it is at the frame.
constexpr double shadowReach = 10;
constexpr double shadowStrength = 0.18;

void drawShadow(cairo_t* cr, const Rect& frame);
void drawTitledFrame(cairo_t* cr, const Rect& frame, const std::string& title, bool active,
                     ui::ColorScheme scheme);
// The parts of a titled frame that hide what lies behind it (its corners are see-through).
std::vector<Rect> opaqueParts(const Rect& frame);

} // namespace WindowFrames

} // namespace platform::screen
