#pragma once

#include "Corvelane/RealSystem/MacContext.hpp"

namespace corvelane::Camera {

// Whether any camera is running in some process; false on any error.
bool inUse(MacContext& mac);

} // namespace corvelane::Camera
