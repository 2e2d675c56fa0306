#pragma once

#include "Platform/UI/Gradient.hpp"
#include "Platform/UI/Shape.hpp"
#include "Platform/UI/View.hpp"

#include <vector>

namespace corvelane {

// A curtain panel's outline. With `gather` 0 it is the plain rectangle; as `gather` grows the free
// edge (the trailing one when `trailingEdge`) is drawn in to a waist at 62 % of the height and
// flares back out towards the floor.
struct TieBack {
    double gather;
    bool trailingEdge;

    platform::ui::Path path(const platform::ui::Rect& rect) const;
    operator platform::ui::Shape() const;
};

// One velvet curtain panel filling its frame: vertical folds, darker at top and bottom, tied back.
struct Velvet {
    double gather;
    bool trailingEdge;

    // The stops of the panel's horizontal gradient: deep, mid, hi, mid per fold, closing deep.
    static std::vector<platform::ui::GradientStop> foldStops(int folds);

    operator platform::ui::View() const;
};

} // namespace corvelane
