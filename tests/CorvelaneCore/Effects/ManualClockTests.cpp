/*
 * Checks that ManualClock::advance moves now by fractional seconds, forward and, with a negative
 * amount, backward.
 */
#include "CorvelaneCore/Effects/ManualClock.hpp"

#include <gtest/gtest.h>

using namespace corvelane;

TEST(ManualClock, AdvancesByFractionalSeconds) {
    const auto start = fromUnixSeconds(1'700'000'000);
    ManualClock clock(start);
    clock.advance(1.5);
    EXPECT_EQ(clock.now, start + std::chrono::milliseconds(1500));
    clock.advance(-0.5);
    EXPECT_EQ(clock.now, start + std::chrono::seconds(1));
}
