#pragma once

#include "Corvelane/Store/StageStore.hpp"
#include "Platform/UI/View.hpp"

#include <memory>

namespace corvelane {

// The theatre at the top of the home page: closed and dark with no show, half open and dimly lit
// while counting down, open and lit while live. It takes the width it is offered.
struct StageHeader {
    std::shared_ptr<StageStore> store;

    operator platform::ui::View() const;
};

} // namespace corvelane
