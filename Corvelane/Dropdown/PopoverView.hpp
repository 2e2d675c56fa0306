#pragma once

#include "Corvelane/Store/StageStore.hpp"
#include "Platform/UI/View.hpp"

#include <memory>

namespace corvelane {

// The dropdown's root: the home page or the page of all switches, as the store's route says,
// 360 points wide and as tall as its content. A host builds it over the store on every change the
// store announces (willChange) and adopts its fitting height; a host with less room offers less,
// and the page's middle scrolls between its top and its foot.
struct PopoverView {
    std::shared_ptr<StageStore> store;

    operator platform::ui::View() const;
};

} // namespace corvelane
