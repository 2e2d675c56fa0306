/*
 * Tests LockCard, whose second argument says whether it is on the main screen. There it shows the
 * lock card, whose "Done cleaning" button calls the given callback; on any other screen it shows
 * only a translucent veil. Text and clicks are checked through TestDriver, and alpha values
 * through 800 × 500 renders.
 */
#include "Corvelane/Scenery/LockCard.hpp"
#include "Platform/UI/TestDriver.hpp"
#include "SceneryRender.hpp"

namespace corvelane {
namespace {

using namespace platform::ui;
using testing::renderScenery;

constexpr Size screen{800, 500};

TEST(LockCardTest, TheMainScreenCardsButtonAsksForTheUnlock) {
    int asked = 0;
    OffscreenHost host([&] { return LockCard([&] { ++asked; }, true); }, {.size = screen});
    TestDriver driver(host);
    EXPECT_TRUE(driver.find("KEYBOARD LOCKED"));
    EXPECT_TRUE(driver.find("Wipe away. Every key is ignored until you click Done."));
    // ASSERT stops the test if the button is missing, before the call count is read.
    ASSERT_TRUE(driver.click("Done cleaning"));
    EXPECT_EQ(asked, 1);
}

TEST(LockCardTest, OtherScreensShowOnlyTheVeil) {
    int asked = 0;
    OffscreenHost host([&] { return LockCard([&] { ++asked; }, false); }, {.size = screen});
    TestDriver driver(host);
    EXPECT_FALSE(driver.find("KEYBOARD LOCKED"));
    // click returns false when there is no such button, so the callback is never called.
    EXPECT_FALSE(driver.click("Done cleaning"));
    EXPECT_EQ(asked, 0);
}

TEST(LockCardTest, RendersTheVeilEverywhereAndTheCardOnlyOnTheMainScreen) {
    const Image main = renderScenery([] { return LockCard([] {}, true); }, screen, "lock-main");
    const Image other = renderScenery([] { return LockCard([] {}, false); }, screen, "lock-other");
    for (const Image* image : {&main, &other}) {
        const RGBA corner = image->colorAt({5, 5});
        // Both renders share the same near-black veil, about 62% opaque, at the corner.
        EXPECT_NEAR(corner.alpha, 0.62, 0.01);
        EXPECT_LT(corner.red, 0.01);
    }
    EXPECT_NEAR(other.colorAt({400, 250}).alpha, 0.62, 0.01);
    // Only the main screen's card raises the centre above 0.9 alpha; the other screen keeps the
    // veil's 0.62 there.
    EXPECT_GT(main.colorAt({400, 250}).alpha, 0.9) << "the card covers the centre";
}

} // namespace
} // namespace corvelane
