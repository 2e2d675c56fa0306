#pragma once

#include "Corvelane/Store/StageStore.hpp"
#include "Platform/UI/View.hpp"

#include <memory>

namespace corvelane {

// The dropdown's first page: the stage header, the action row, at most one notes banner, the cue
// list, the pinned switches and the footer.
struct HomeView {
    std::shared_ptr<StageStore> store;

    operator platform::ui::View() const;
};

} // namespace corvelane
