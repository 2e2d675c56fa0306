/*
 * Samples Animation curves directly, without a host: value(t) maps seconds since the start to
 * progress from 0 to 1, duration() and isFinished() say when a curve has settled, and
 * repeatForever wraps time into back-and-forth or looping cycles. The expected values are fixed
 * numbers that the curves must match to within 1e-5.
 */
#include "Platform/UI/Animation.hpp"

#include <gtest/gtest.h>

using platform::ui::Animation;

namespace {

// One table row: name labels a failing row, and t is seconds since the animation started.
struct Sample {
    const char* name;
    Animation animation;
    double t;
    double expected;
};

// Reference values computed independently (bisection on the Bézier, the closed-form spring).
TEST(AnimationTest, CurveSamples) {
    // The table includes times before the start and after the end, which clamp to 0 and 1. The
    // ease-in-out values at 25% and 75% add up to 1, a symmetric curve, and the snappy spring at
    // 0.2 s overshoots past 1.
    const Sample samples[] = {
        {"ease-in-out 10%", Animation::easeInOut(1), 0.1, 0.019722},
        {"ease-in-out 25%", Animation::easeInOut(1), 0.25, 0.129162},
        {"ease-in-out 50%", Animation::easeInOut(0.18), 0.09, 0.5},
        {"ease-in-out 75%", Animation::easeInOut(1), 0.75, 0.870838},
        {"ease-out 10%", Animation::easeOut(0.15), 0.015, 0.160572},
        {"ease-out 50%", Animation::easeOut(1), 0.5, 0.684643},
        {"ease-out 90%", Animation::easeOut(1), 0.9, 0.982973},
        {"snappy 0.05 s", Animation::spring(0.24, 0.85), 0.05, 0.408996},
        {"snappy 0.1 s", Animation::spring(0.24, 0.85), 0.1, 0.808288},
        {"snappy overshoot 0.2 s", Animation::spring(0.24, 0.85), 0.2, 1.003780},
        {"curtain 0.1 s", Animation::spring(0.9, 0.9), 0.1, 0.160972},
        {"curtain 0.5 s", Animation::spring(0.9, 0.9), 0.5, 0.908755},
        {"before start", Animation::easeInOut(1), -1, 0},
        {"after end", Animation::easeInOut(1), 2, 1},
    };
    for (const auto& s : samples) {
        // The name is streamed into the failure message, so a miss names its row.
        EXPECT_NEAR(s.animation.value(s.t), s.expected, 1e-5) << s.name;
    }
}

TEST(AnimationTest, SpringSettlesWithinTolerance) {
    for (const auto& spring : {Animation::spring(0.24, 0.85), Animation::spring(0.9, 0.9),
                               Animation::spring(0.5, 1.0), Animation::spring(0.18, 0.85)}) {
        // A spring's duration is the time at which it counts as settled. The loop below checks it
        // stays within 0.001 for two more durations, and value(d) is exactly 1, so the move ends
        // on the target.
        const double d = spring.duration();
        EXPECT_GT(d, 0);
        EXPECT_FALSE(spring.isFinished(d * 0.5));
        EXPECT_TRUE(spring.isFinished(d));
        // Once settled, it stays within 0.001 of the target.
        for (double t = d; t < d * 3; t += 0.001) {
            ASSERT_LT(std::abs(1 - spring.value(t)), 0.001) << t;
        }
        EXPECT_EQ(spring.value(d), 1);
    }
}

TEST(AnimationTest, RepeatForeverAutoreversesAndNeverFinishes) {
    // Autoreversing over 1.1 s: at 0.55 s it is half way up, at 1.1 s at the top, at 1.65 s half
    // way down and at 2.2 s back at 0, so one full cycle lasts 2.2 s, as the last check shows.
    const auto blink = Animation::easeInOut(1.1).repeatForever(true);
    EXPECT_TRUE(blink.repeats());
    EXPECT_FALSE(blink.isFinished(1000));
    EXPECT_NEAR(blink.value(0.55), 0.5, 1e-9);
    EXPECT_NEAR(blink.value(1.0999), 1, 1e-3);
    EXPECT_NEAR(blink.value(1.65), 0.5, 1e-9);
    EXPECT_NEAR(blink.value(2.1999), 0, 1e-3);
    EXPECT_NEAR(blink.value(2.2 + 0.275), blink.value(0.275), 1e-9);

    // Without autoreverse a cycle is one duration and starts again from 0, so 1.25 s of a 1 s loop
    // gives 0.25.
    const auto loop = Animation::linear(1).repeatForever(false);
    EXPECT_NEAR(loop.value(1.25), 0.25, 1e-6);
}

} // namespace
