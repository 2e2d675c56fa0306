/*
 * Checks BASE_ASSERT. In Release builds the condition is not evaluated at all; in other builds it
 * is evaluated once. A false condition ends the process with the file, line, message and
 * expression text.
 */
#include "Foundation/Assert.hpp"

#include <gtest/gtest.h>

namespace {

int evaluations = 0;

bool counted(bool value) {
    ++evaluations;
    return value;
}

} // namespace

TEST(Assert, AHeldInvariantPassesAndABrokenOneStopsTheRunSayingWhy) {
    evaluations = 0;
    BASE_ASSERT(counted(true), "never seen");
#ifdef NDEBUG
    EXPECT_EQ(evaluations, 0);
    BASE_ASSERT(counted(false), "not checked in Release");
    EXPECT_EQ(evaluations, 0);
#else
    EXPECT_EQ(evaluations, 1);
    EXPECT_DEATH(BASE_ASSERT(counted(false), "a node has its content"),
                 "AssertTests.cpp:[0-9]+: invariant broken: a node has its content \\(counted\\(false\\)\\)");
#endif
}
