#pragma once

#include "Platform/UI/Shape.hpp"
#include "Platform/UI/View.hpp"

namespace corvelane {

// The pelmet's outline: `count` swags across the top, each dipping to 0.95 of the bottom at its middle.
struct Swags {
    int count;

    platform::ui::Path path(const platform::ui::Rect& rect) const;
    operator platform::ui::Shape() const;
};

// The pelmet of swags across the top of the stage, filling its frame.
struct Valance {
    operator platform::ui::View() const;
};

} // namespace corvelane
