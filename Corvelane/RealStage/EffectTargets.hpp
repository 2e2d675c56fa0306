#pragma once

#include "Corvelane/RealSystem/MacContext.hpp"
#include "Corvelane/RealSystem/Mic.hpp"
#include "CorvelaneCore/Effects/StageSystem.hpp"

#include <optional>
#include <string_view>

namespace corvelane::EffectTargets {

// The first audio device whose UID is `uid`.
std::optional<Mic::DeviceID> micDevice(MacContext& mac, std::string_view uid);
// The display a target names in decimal, when it is online; absent for any other text.
std::optional<DisplayID> onlineDisplay(MacContext& mac, std::string_view target);

} // namespace corvelane::EffectTargets
