/*
 * Checks that MotionAnimation uses Motion::curtain when motion is allowed, and a short fade when
 * it is reduced. Probe's root wraps a StatefulView in MotionAnimation keyed on target, and its
 * scope.animate call reports the value shown for target into shown. The test raises target from 0
 * to 1, steps the clock, and reads shown after each update.
 */
#include "Corvelane/DesignKit/Motion.hpp"
#include "Platform/UI/OffscreenHost.hpp"
#include "Platform/UI/State.hpp"

#include <gtest/gtest.h>

namespace corvelane {
namespace {

using namespace platform::ui;

// Records the value a view shows while `target` animates under MotionAnimation(curtain).
struct Probe {
    double target = 0;
    double shown = 0;
    bool reduce = false;

    View root() {
        const View content = StatefulView([this](Scope& scope) {
            // shown is only written while the view is built, so the test reads it after each
            // update.
            shown = scope.animate("x", target);
            return Rectangle().frame(10, 10);
        });
        return MotionAnimation(content, Motion::curtain, target).reduceMotion(reduce);
    }
};

TEST(MotionAnimation, UsesTheWantedAnimationOrTheFadeUnderReducedMotion) {
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce);
        Probe probe{.reduce = reduce};
        OffscreenHost host(
            [&] { return probe.root(); },
            {.width = 10, .size = std::nullopt, .scale = 1, .colorScheme = ColorScheme::light});
        host.update();
        probe.target = 1;
        host.invalidate();
        host.update();
        // At 0.09 s both the fade and the curtain spring are part-way, which the midway checks
        // need.
        host.advance(0.09);
        host.update();
        const double midway = probe.shown;
        host.advance(0.11); // 0.2 s in: the fade has ended, the curtain spring has not
        host.update();
        EXPECT_GT(midway, 0);
        EXPECT_LT(midway, 1);
        if (reduce) {
            EXPECT_EQ(probe.shown, 1);
        } else {
            EXPECT_LT(probe.shown, 0.9);
        }
        host.advance(3);
        host.update();
        EXPECT_EQ(probe.shown, 1);
    }
}

} // namespace
} // namespace corvelane
