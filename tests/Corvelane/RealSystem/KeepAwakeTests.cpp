/*
 * Tests KeepAwake. Repeated hold() calls keep a single display-sleep power assertion owned by this
 * process, and one release() drops it. A failed assertion call becomes "Couldn't keep the Mac
 * awake" with nothing held, and a test run refuses before creating any assertion.
 */
#include "Corvelane/RealSystem/KeepAwake.hpp"
#include "Support/RealSystemFixture.hpp"

using namespace corvelane;
using platform::host::HostCall;
using testkit::failure;

namespace {
class KeepAwakeTest : public testkit::RealSystemTest {};
} // namespace

TEST_F(KeepAwakeTest, HoldsOneAssertionThatOneReleaseEnds) {
    auto& keepAwake = mac.keepAwake;
    keepAwake.hold();
    // The second hold adds nothing, so the single release below must end the hold.
    keepAwake.hold();
    ASSERT_EQ(host->state().powerAssertions.size(), 1u);
    const auto& assertion = host->state().powerAssertions.front();
    EXPECT_EQ(assertion.type, "PreventUserIdleDisplaySleep");
    EXPECT_EQ(assertion.level, 255);
    EXPECT_EQ(assertion.name, "Corvelane: on stage");
    EXPECT_EQ(assertion.ownerPID, selfPID());
    EXPECT_TRUE(keepAwake.isHolding());

    keepAwake.release();
    EXPECT_FALSE(keepAwake.isHolding());
    EXPECT_TRUE(host->state().powerAssertions.empty());
}

TEST_F(KeepAwakeTest, RefusalsAndFailures) {
    host->injectFault(HostCall::createPowerAssertion, {-536870212, std::nullopt, 1});
    EXPECT_EQ(failure([this] { mac.keepAwake.hold(); }), "Couldn't keep the Mac awake");
    // After the failure nothing is held, so nothing is left to release.
    EXPECT_FALSE(mac.keepAwake.isHolding());

    useEnvironment(true);
    EXPECT_EQ(failure([this] { mac.keepAwake.hold(); }), "<refused in test run>");
    EXPECT_TRUE(host->state().powerAssertions.empty());
}
