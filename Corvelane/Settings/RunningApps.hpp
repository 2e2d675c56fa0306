#pragma once

#include "CorvelaneCore/Effects/AppInfo.hpp"
#include "CorvelaneCore/Effects/StageSystem.hpp"

#include <vector>

namespace corvelane {

// The running apps as the add menus offer them: each bundle id once, as the system first lists
// it, so two copies of one app make one entry.
std::vector<AppInfo> runningAppsOncePerBundle(StageSystem& system);

} // namespace corvelane
