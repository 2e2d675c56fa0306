// Where the window server keeps a window it moves onto the displays: the display holding most of
// it, else the nearest, and on that display's visible frame, whole where it fits.
#include "Platform/Host/FrameConstraint.hpp"

#include <gtest/gtest.h>

using namespace platform::host;
using base::Rect;

namespace {

TEST(FrameConstraint, KeepsAFrameOnTheVisibleFrame) {
    struct Case {
        const char* what;
        Rect frame;
        Rect kept;
    };
    const Rect visible(0, 24, 1280, 696); // 1280 × 720 below a 24-point menu bar
    const std::vector<Case> cases = {
        {"inside: left as it is", Rect(100, 50, 660, 600), Rect(100, 50, 660, 600)},
        {"past the right and the foot: moved whole inside", Rect(950, 376, 660, 688),
         Rect(620, 32, 660, 688)},
        {"title bar under the menu bar: moved down", Rect(310, 16, 660, 688), Rect(310, 24, 660, 688)},
        {"left of and above the screen: moved in", Rect(-400, -300, 280, 140), Rect(0, 24, 280, 140)},
        {"grown down past the foot: moved up", Rect(430, 300, 420, 500), Rect(430, 220, 420, 500)},
        {"exactly as tall as the frame: at its top", Rect(0, 100, 420, 696), Rect(0, 24, 420, 696)},
        {"taller than the frame: cut to it, title bar at its top", Rect(430, -90, 420, 900),
         Rect(430, 24, 420, 696)},
        {"wider than the frame: cut to it", Rect(-10, 40, 1400, 300), Rect(0, 40, 1280, 300)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(constrainFrameRect(c.frame, visible), c.kept) << c.what;
    }
    // On a screen right of the primary, its own visible frame.
    EXPECT_EQ(constrainFrameRect(Rect(3300, 900, 660, 688), Rect(1440, 24, 1920, 1056)),
              Rect(2700, 392, 660, 688));
}

TEST(FrameConstraint, AWindowGoesOntoTheDisplayHoldingMostOfItElseTheNearest) {
    // A 1280 × 720 main display with a 1920 × 1080 one right of it.
    const std::vector<Rect> displays{Rect(0, 0, 1280, 720), Rect(1280, 0, 1920, 1080)};
    struct Case {
        const char* what;
        Rect frame;
        std::size_t display;
    };
    const std::vector<Case> cases = {
        {"mostly on the second", Rect(1000, 100, 800, 400), 1},
        {"mostly on the main one", Rect(800, 100, 800, 400), 0},
        {"on neither, below the main one", Rect(400, 800, 600, 300), 0},
        {"on neither, nearer the second", Rect(1100, 1200, 600, 300), 1},
        {"on neither, as near to both: the first", Rect(1230, -200, 100, 100), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(displayHolding(displays, c.frame), c.display) << c.what;
    }
    EXPECT_EQ(displayHolding({}, Rect(0, 0, 10, 10)), std::nullopt);
}

TEST(FrameConstraint, AWindowIsKeptBelowTheMenuBarAndAboveTheDockOfTheMainDisplay) {
    auto state = HostState::fresh();
    const std::vector<Rect> displays{Rect(0, 0, 1280, 720), Rect(1280, 0, 1920, 1080)};
    // Mail left below and right of the main display when it went from 2560 × 1440 to 1280 × 720.
    const Rect mail(1400, 800, 1000, 900);
    EXPECT_EQ(keptOnDisplays(state, {displays.front()}, mail), Rect(280, 24, 1000, 632))
        << "its width kept, its height cut to the frame between the menu bar and the Dock";
    EXPECT_EQ(keptOnDisplays(state, {displays.front()}, Rect(1400, 800, 600, 300)), Rect(680, 356, 600, 300))
        << "a window that fits keeps its size, its foot on the Dock";
    EXPECT_EQ(keptOnDisplays(state, displays, Rect(1500, 1200, 600, 300)), Rect(1500, 780, 600, 300))
        << "another display has no Dock";
    state.setPreference(dockDomain, "autohide", true);
    EXPECT_EQ(keptOnDisplays(state, {displays.front()}, mail), Rect(280, 24, 1000, 696)) << "the Dock hidden";
    EXPECT_EQ(keptOnDisplays(state, {}, mail), mail) << "no display";
}

} // namespace
