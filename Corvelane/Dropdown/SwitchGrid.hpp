#pragma once

#include "Corvelane/Store/StageStore.hpp"
#include "CorvelaneCore/Stage/SwitchKind.hpp"
#include "Platform/UI/View.hpp"

#include <memory>

namespace corvelane {

// The pinned switches on the home page, as tiles in two columns, with how many are on and a way to
// the page of all switches.
struct SwitchGrid {
    std::shared_ptr<StageStore> store;

    operator platform::ui::View() const;
};

// One pinned switch: a click turns it off when on and on when off; the screen saver runs every time.
struct SwitchTile {
    std::shared_ptr<StageStore> store;
    SwitchKind kind;

    operator platform::ui::View() const;
};

} // namespace corvelane
