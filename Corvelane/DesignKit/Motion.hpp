#pragma once

#include "Platform/UI/Animation.hpp"
#include "Platform/UI/View.hpp"

namespace corvelane {

// The shared animations. Wherever the system asks for reduced motion, `fade` replaces them.
struct Motion {
    using Animation = platform::ui::Animation;

    // Small state changes: pages, "Show all", lamps, tiles.
    static const Animation snappy;
    // The short replacement of every animation under reduced motion.
    static const Animation fade;
    // Raising and lowering the curtain.
    static const Animation curtain;

    // For animations started by an action: reads the workspace's reduce-motion setting now.
    static Animation unlessReduced(const Animation& wanted);
    // The same choice for a known flag.
    static Animation unlessReduced(const Animation& wanted, bool reduce) { return reduce ? fade : wanted; }
};

// Attaches `animation` to `content`, keyed on `value`, or `Motion::fade` when the view environment
// asks for reduced motion.
platform::ui::View MotionAnimation(platform::ui::View content, platform::ui::Animation animation,
                                   double value);

} // namespace corvelane
