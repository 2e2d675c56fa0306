#pragma once

#include "Corvelane/Store/StageStore.hpp"
#include "Platform/UI/View.hpp"

#include <memory>

namespace corvelane {

// Three symbol buttons at the foot of the home page: run sheets, settings, quit.
struct Footer {
    std::shared_ptr<StageStore> store;

    operator platform::ui::View() const;
};

} // namespace corvelane
