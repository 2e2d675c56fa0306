#pragma once

#include "CorvelaneCore/Stage/CaptureSnapshot.hpp"
#include "CorvelaneCore/Stage/CaptureSource.hpp"
#include "CorvelaneCore/Stage/DetectionOptions.hpp"

#include <optional>

namespace corvelane::CaptureRules {

// The app sharing or recording the screen in this snapshot, or none. Pure; runs every second.
std::optional<CaptureSource> evaluate(const CaptureSnapshot& snapshot, const DetectionOptions& options);

} // namespace corvelane::CaptureRules
