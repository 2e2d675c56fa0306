#pragma once

#include "Corvelane/Launch/Harness.hpp"
#include "Corvelane/Store/StageStore.hpp"
#include "Corvelane/Store/StoreFixture.hpp"
#include "Platform/Runtime/ManualScheduler.hpp"
#include "Platform/Screen/ScreenFixture.hpp"

#include <gtest/gtest.h>

namespace corvelane::testkit {

// The emulated screen of a desk with this app on it, the process's store a demo store (a show
// counts down before a start by hand), and no test-run marker, as in the live app.
class MenuBarTest : public ::testing::Test, public screentest::ScreenFixture {
protected:
    void SetUp() override {
        Harness::overrideEnvForTesting(Harness::Environment{});
        store = StageStore::demo(demoMoment(), std::nullopt, std::nullopt, demoMac(), false);
        store->editSettings([](StageSettings& settings) {
            settings.countdown = true;
            settings.timeLimitMinutes.reset();
        });
        StageStore::setSharedForTesting(store);
    }
    void TearDown() override {
        StageStore::setSharedForTesting(nullptr);
        Harness::overrideEnvForTesting(std::nullopt);
    }

    // A click in the menu bar at `point` (displays' space), as the pointer makes it.
    void click(platform::screen::Point point,
               platform::screen::MouseButton button = platform::screen::MouseButton::left,
               std::uint64_t flags = 0) {
        server.events().mouseDown(point, button, flags);
        server.events().mouseUp(point, button, flags);
    }

    std::shared_ptr<StageStore> store;
    platform::runtime::ManualScheduler mainQueue;
};

} // namespace corvelane::testkit
