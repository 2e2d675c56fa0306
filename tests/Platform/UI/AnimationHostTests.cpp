/*
 * Drives a ViewHost through update, invalidate and advance to check how animated values reach a
 * view: a Probe records what scope.animate returned each time its body ran, so the tests read
 * animation progress straight from its fields. A change with no animation jumps to its target,
 * while one made inside withAnimation, under an animation passed to animate, or under an
 * .animation modifier whose key changed moves along that curve as advance steps the host's clock.
 * The later cases cover retargeting mid-flight, separate animations for separate state changes,
 * repeat-forever in a test run, colour mixing, and reduce-motion dropping scale effects. The
 * global switches setTestRun and setDisplayShouldReduceMotion are set back before the tests that
 * turn them on end.
 */
#include "Platform/UI/Button.hpp"
#include "Platform/UI/TestDriver.hpp"
#include "Platform/UI/Tree.hpp"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// A view that shows an animated value of `target` and reports what it showed.
struct Probe {
    double target = 0;
    // -1 marks a body that has not run yet; each run of the body overwrites it with what animate
    // returned.
    double shown = -1;
    // When set, it is passed to animate directly, so every change of target animates without any
    // withAnimation block.
    std::optional<Animation> explicitAnimation;
    View view() {
        return StatefulView([this](Scope& scope) {
            shown = explicitAnimation ? scope.animate("x", target, explicitAnimation)
                                      : scope.animate("x", target);
            return Rectangle().frame(10, 10);
        });
    }
};

TEST(AnimationHostTest, WithAnimationMovesAlongTheCurveAsTheClockSteps) {
    Probe probe;
    ViewHost host([&] { return probe.view(); });
    // The first update has nothing to animate from, so the value shown is the target itself, 0.
    host.update();
    EXPECT_EQ(probe.shown, 0);

    // Without an animation a change jumps.
    probe.target = 1;
    // With no animation in force, the invalidated change shows in full on the next update, and
    // nothing is left running.
    host.invalidate();
    host.update();
    EXPECT_EQ(probe.shown, 1);
    EXPECT_FALSE(host.isAnimating());

    // With a 0.18 s duration, 0.09 s is the midpoint, where a symmetric ease-in-out gives exactly
    // 0.5.
    const auto fade = Animation::easeInOut(0.18);
    withAnimation(fade, [&] {
        probe.target = 0;
        host.invalidate();
    });
    // The update after the block starts the move from the value on screen, 1, so nothing changes
    // until the clock advances.
    host.update();
    EXPECT_EQ(probe.shown, 1);
    EXPECT_TRUE(host.isAnimating());
    host.advance(0.09);
    EXPECT_NEAR(probe.shown, 0.5, 1e-6);
    // 0.09 + 0.09 reaches the full duration, so the value lands exactly on 0 and the host stops
    // animating.
    host.advance(0.09);
    EXPECT_EQ(probe.shown, 0);
    EXPECT_FALSE(host.isAnimating());
}

TEST(AnimationHostTest, RetargetStartsFromTheValueShown) {
    Probe probe;
    probe.explicitAnimation = Animation::linear(1);
    ViewHost host([&] { return probe.view(); });
    host.update();
    probe.target = 10;
    host.invalidate();
    // No update is called first; advance picks up the invalidated change itself. 0.4 s into a
    // linear 1 s move from 0 to 10 gives 4.
    host.advance(0.4);
    EXPECT_NEAR(probe.shown, 4, 1e-5);
    probe.target = 0;
    host.invalidate();
    // The new target restarts from 4, the value on screen, not from 10; 0.5 s of a linear 1 s move
    // from 4 to 0 gives 4 − 0.5 × 4 = 2.
    host.update();
    EXPECT_NEAR(probe.shown, 4, 1e-5);
    host.advance(0.5);
    EXPECT_NEAR(probe.shown, 2, 1e-5);
}

TEST(AnimationHostTest, AnimationModifierAnimatesOnlyWhenItsValueChanges) {
    Probe probe;
    double key = 0;
    // The modifier animates a pass only when key differs from its value in the pass before.
    ViewHost host([&] { return probe.view().animation(Animation::linear(1), key); });
    host.update();
    probe.target = 1; // the keyed value did not change: no animation
    host.invalidate();
    host.update();
    EXPECT_EQ(probe.shown, 1);
    probe.target = 0;
    key = 1;
    host.invalidate();
    // key went from 0 to 1 in this pass, so the change animates: 0.25 s of a linear 1 s move from
    // 1 to 0 gives 0.75.
    host.advance(0.25);
    EXPECT_NEAR(probe.shown, 0.75, 1e-5);
    EXPECT_TRUE(host.isAnimating());
}

// Changes made inside different withAnimation blocks before one frame each move their own view
// and what it holds along their own animation; data changed outside any block in that frame jumps.
TEST(AnimationHostTest, AStateChangeMovesItsOwnViewAlongItsOwnAnimation) {
    struct Lamp {
        std::optional<State<bool>> on;
        double shown = -1, inner = -1;
        View view() {
            return StatefulView([this](Scope& scope) {
                // on is kept so the test can set the state from outside the body; a set made
                // inside withAnimation carries that block's animation.
                on = scope.state("on", false);
                const double target = on->get() ? 1 : 0;
                shown = scope.animate("x", target);
                // The inner view gets target as a plain constant, yet it is expected to move along
                // the same curve as the outer one, so the animation covers what the view holds as
                // well.
                return StatefulView([this, target](Scope& inside) {
                    inner = inside.animate("x", target);
                    return Rectangle().frame(10, 10);
                });
            });
        }
    };
    Lamp blinking, fading;
    Probe plain;
    ViewHost host([&] { return VStack({blinking.view(), fading.view(), plain.view()}); });
    host.update();
    // Two blocks before the same frame each attach their own animation to their own state change.
    withAnimation(Animation::linear(1).repeatForever(true), [&] { blinking.on->set(true); });
    withAnimation(Animation::linear(0.5), [&] { fading.on->set(true); });
    // This change is made outside any block, so it jumps to 1 on the next update.
    plain.target = 1;
    host.invalidate();
    host.update();
    EXPECT_EQ(plain.shown, 1);
    // At 0.25 s a linear 1 s move gives 0.25, and a linear 0.5 s move gives 0.5.
    host.advance(0.25);
    EXPECT_NEAR(blinking.shown, 0.25, 1e-6);
    EXPECT_NEAR(blinking.inner, 0.25, 1e-6);
    EXPECT_NEAR(fading.shown, 0.5, 1e-6);
    EXPECT_NEAR(fading.inner, 0.5, 1e-6);
    // The clock now stands at 1.5 s: the autoreversing repeat is 0.5 s into its way back from 1,
    // which gives 0.5, and the 0.5 s fade ended at 0.5 s.
    host.advance(1.25); // the repeat halfway back, the fade long done
    EXPECT_NEAR(blinking.shown, 0.5, 1e-6);
    EXPECT_EQ(fading.shown, 1);
    // A repeat-forever animation never finishes, so the host stays animating.
    EXPECT_TRUE(host.isAnimating());
}

TEST(AnimationHostTest, RepeatForeverStaysStillInATestRun) {
    // In a test run a repeat-forever animation does not move: the change jumps to its target and
    // leaves nothing running.
    setTestRun(true);
    Probe probe;
    probe.explicitAnimation = Animation::easeInOut(1.1).repeatForever(true);
    ViewHost host([&] { return probe.view(); });
    host.update();
    probe.target = 1;
    host.invalidate();
    host.advance(0.55);
    // The switch is global, so it is turned off straight after the only step that needs it.
    setTestRun(false);
    EXPECT_EQ(probe.shown, 1);
    EXPECT_FALSE(host.isAnimating());
}

TEST(AnimationHostTest, ColoursAnimateByMixing) {
    Color target = Color::hex(0x000000);
    Color shown;
    ViewHost host([&] {
        return StatefulView([&](Scope& scope) {
            // Colours go through the same animate call as numbers. From 0x000000 to 0xFFFFFF the
            // red channel goes from 0 to 1, so 0.5 s of a linear 1 s move gives 0.5.
            shown = scope.animate("fill", target, Animation::linear(1));
            return View(shown);
        });
    });
    host.update();
    target = Color::hex(0xFFFFFF);
    host.invalidate();
    host.advance(0.5);
    EXPECT_NEAR(shown.resolve(ColorScheme::light).red, 0.5, 1e-5);
}

// Depth-first search of the render tree for a ScaleNode, stopping at the first one found.
bool hasScale(const RenderNode& n) {
    if (n.as<ScaleNode>()) {
        return true;
    }
    for (const auto& c : n.children) {
        if (hasScale(*c)) {
            return true;
        }
    }
    return false;
}

TEST(AnimationHostTest, ReduceMotionDropsScaleEffects) {
    const auto view = [] { return Rectangle().frame(10, 10).scaleEffect(0.97); };
    ViewHost normal(view);
    EXPECT_TRUE(hasScale(normal.tree()));
    // The modifier wraps the whole view, scale effect included, and keeps the scale out of its
    // render tree.
    ViewHost reduced([&] { return view().reduceMotion(true); });
    EXPECT_FALSE(hasScale(reduced.tree()));

    // The display setting removes the scale with no modifier at all; it is global, so it is set
    // back to false at the end of the test.
    setDisplayShouldReduceMotion(true);
    ViewHost fromSystem(view);
    EXPECT_FALSE(hasScale(fromSystem.tree()));
    setDisplayShouldReduceMotion(false);
}

} // namespace
