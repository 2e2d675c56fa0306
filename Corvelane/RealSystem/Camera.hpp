#pragma once

namespace corvelane::Camera {

// Whether any camera is running in some process; false on any error.
bool inUse();

} // namespace corvelane::Camera
