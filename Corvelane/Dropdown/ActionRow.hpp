#pragma once

#include "Corvelane/Store/StageStore.hpp"
#include "Platform/UI/View.hpp"

#include <memory>

namespace corvelane {

// The main buttons under the stage header, one set per phase: raise the curtain when dark,
// cancel the countdown in standby, bring it down or add a quarter of an hour while live.
struct ActionRow {
    std::shared_ptr<StageStore> store;

    operator platform::ui::View() const;
};

} // namespace corvelane
