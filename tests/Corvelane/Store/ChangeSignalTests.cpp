/*
 * Tests for ChangeSignal, where `subscribe` returns a Subscription that keeps its observer
 * registered until it is reset, destroyed or the signal goes away. `fire` calls observers in
 * subscription order. Observers may subscribe, unsubscribe and fire again from inside a call. A
 * Subscription may outlive its signal, after which it reports inactive.
 */
#include "Corvelane/Store/ChangeSignal.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace corvelane {
namespace {

TEST(ChangeSignal, CallsEveryObserverInOrderUntilItsSubscriptionEnds) {
    ChangeSignal signal;
    std::vector<std::string> seen;
    auto first = signal.subscribe([&] { seen.push_back("first"); });
    {
        auto second = signal.subscribe([&] { seen.push_back("second"); });
        signal.fire();
    }
    signal.fire();
    first.reset();
    signal.fire();
    // "second" appears once because its subscription ended with its scope; `first.reset()`
    // silences the third fire.
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second", "first"}));
    EXPECT_EQ(signal.observerCount(), 0u);
    EXPECT_FALSE(first.active());
}

TEST(ChangeSignal, ObserversMaySubscribeAndUnsubscribeWhileItFires) {
    ChangeSignal signal;
    std::vector<std::string> seen;
    ChangeSignal::Subscription self;
    ChangeSignal::Subscription added;
    ChangeSignal::Subscription later;
    self = signal.subscribe([&] {
        seen.push_back("self");
        self.reset();
        added = signal.subscribe([&] { seen.push_back("added"); });
        later.reset();
    });
    later = signal.subscribe([&] { seen.push_back("later"); });

    // During this fire, `self` removes itself, adds `added` and ends `later`. So `later` is never
    // called, and `added` is not called until the next fire.
    signal.fire();
    EXPECT_EQ(seen, (std::vector<std::string>{"self"}));
    signal.fire();
    EXPECT_EQ(seen, (std::vector<std::string>{"self", "added"}));
    // Only `added` is left.
    EXPECT_EQ(signal.observerCount(), 1u);
}

TEST(ChangeSignal, NestedFiringReachesEveryObserverEachTime) {
    ChangeSignal signal;
    int outer = 0;
    int inner = 0;
    auto first = signal.subscribe([&] {
        if (++outer == 1) {
            // The nested fire reaches both observers, and the outer fire then reaches `second`
            // again: outer 2, inner 2.
            signal.fire();
        }
    });
    auto second = signal.subscribe([&] { ++inner; });
    signal.fire();
    EXPECT_EQ(outer, 2);
    EXPECT_EQ(inner, 2);
}

TEST(ChangeSignal, ASubscriptionMayOutliveItsSignal) {
    ChangeSignal::Subscription subscription;
    {
        auto signal = std::make_unique<ChangeSignal>();
        subscription = signal->subscribe([] {});
        EXPECT_TRUE(subscription.active());
    }
    // Destroying the signal deactivates the subscription, and the `reset` that follows is still
    // expected to return normally.
    EXPECT_FALSE(subscription.active());
    subscription.reset();
}

} // namespace
} // namespace corvelane
