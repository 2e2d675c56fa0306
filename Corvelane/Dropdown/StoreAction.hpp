#pragma once

#include "Corvelane/Store/StageStore.hpp"

#include <functional>
#include <memory>

namespace corvelane {

// A control's action on the store. It holds the store weakly and does nothing once the store is
// gone, so a view tree kept by its host neither dangles nor keeps the store alive.
std::function<void()> onStore(const std::shared_ptr<StageStore>& store, std::function<void(StageStore&)> act);

} // namespace corvelane
