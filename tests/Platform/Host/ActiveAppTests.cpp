#include "Platform/Host/ActiveApp.hpp"
#include "Platform/Host/Host.hpp"
#include "Platform/Host/HostCommand.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <sstream>

using namespace platform::host;

namespace {

constexpr std::int32_t a = 11, b = 12, c = 13;

// Three apps, last active A, then C, then B (in front). Windows front to back, by number: C's and
// A's panels (level 3); a call window of C over B's window, then A's, C's and A's (level 0); B's
// and A's on a level below.
HostState threeApps() {
    HostState state;
    for (const std::int32_t pid : {a, b, c}) {
        state.apps.push_back({pid, "app." + std::to_string(pid), "App", false, ActivationPolicy::regular});
    }
    for (const std::int32_t pid : {a, c, b}) {
        activateApp(state, pid);
    }
    const std::vector<std::pair<std::int32_t, std::int64_t>> windows = {
        {c, 3}, {a, 3}, {c, 0}, {b, 0}, {a, 0}, {c, 0}, {a, 0}, {b, -20}, {a, -20}};
    for (std::size_t i = 0; i < windows.size(); ++i) {
        state.windows.push_back({static_cast<std::int64_t>(i + 1), windows[i].first, "App", windows[i].second,
                                 base::Rect(), 1.0});
    }
    return state;
}

void command(Host& host, std::vector<std::string> arguments) {
    std::ostringstream out, err;
    ASSERT_EQ(runHostCommand([&host] { return host.shared_from_this(); }, arguments, out, err, ""), 0)
        << err.str();
}

std::vector<std::int64_t> order(Host& host) {
    std::vector<std::int64_t> numbers;
    for (const auto& window : host.state().windows) {
        numbers.push_back(window.number);
    }
    return numbers;
}

} // namespace

// An app made active comes in front of the other apps' windows of each level it has windows on;
// its windows keep their order among themselves, and no window leaves its level.
TEST(ActiveApp, AnAppMadeActiveBringsItsWindowsToTheFrontOfTheirLevels) {
    struct Case {
        std::string name;
        std::function<void(Host&)> act;
        std::int32_t front;
        std::vector<std::int64_t> order;
    };
    const std::vector<Case> cases = {
        {"activated",
         [](Host& host) {
             command(host, {"app", "activate", std::to_string(a)});
         },
         a,
         {2, 1, 5, 7, 3, 4, 6, 9, 8}},
        {"the active app activated again, under a call window",
         [](Host& host) {
             command(host, {"app", "activate", std::to_string(b)});
         },
         b,
         {1, 2, 4, 3, 5, 6, 7, 8, 9}},
        {"activated ordering no window (a window clicked)",
         [](Host& host) { host.activate(a, BringForward::noWindows); },
         a,
         {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        // The app active before it (C) comes forward with its windows.
        {"the active app quits",
         [](Host& host) {
             command(host, {"app", "quit", std::to_string(b)});
         },
         c,
         {1, 2, 3, 6, 5, 7, 9}},
        {"the active app hides",
         [](Host& host) {
             command(host, {"app", "hide", std::to_string(b)});
         },
         c,
         {1, 2, 3, 6, 4, 5, 7, 8, 9}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const auto host = Host::inMemory(threeApps());
        test.act(*host);
        EXPECT_EQ(host->state().frontPID, test.front);
        EXPECT_EQ(order(*host), test.order);
    }
}
