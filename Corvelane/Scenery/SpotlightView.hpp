#pragma once

#include "CorvelaneCore/Effects/Vocabulary.hpp"

#include <cairo.h>

namespace corvelane {

// One screen of the pointer spotlight: everything dimmed except a clear disc around the pointer
// whose edge fades over the outer 18 % of the radius. Points are AppKit's (y up, global): the
// pointer as NSEvent.mouseLocation gives it and the origin of this view's screen.
class SpotlightView {
public:
    explicit SpotlightView(Size size) : size(size) {}

    Size size;
    double radius = 110;
    // The opacity of the black outside the circle.
    double dim = 0.55;
    Point screenOrigin;
    Point pointer;

    // Draws into `cr`, whose user space is this view's points with y down (no context: nothing).
    void draw(cairo_t* cr) const;
};

} // namespace corvelane
