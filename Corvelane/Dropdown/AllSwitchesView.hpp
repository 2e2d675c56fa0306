#pragma once

#include "Corvelane/Store/StageStore.hpp"
#include "Platform/UI/View.hpp"

#include <memory>

namespace corvelane {

// The dropdown's second page: every switch in catalogue order with its detail, hotkey and lamp
// (or "Start" for the screen saver), "All off" while any is on, and the way to the Switches page.
struct AllSwitchesView {
    std::shared_ptr<StageStore> store;

    operator platform::ui::View() const;
};

} // namespace corvelane
