/*
 * Tests CountdownModel, which starts at 3 and calls onChange only when setValue actually changes
 * the value, and CountdownCard, which draws that value. The card is checked three ways: through
 * TestDriver's text tree, by pixel samples of a 300 × 300 render, and by comparing a frame taken
 * before a change from 3 to 2 with one taken 0.12 s into it, once with motion reduction off and
 * once with it on. Where a test needs the host to redraw after setValue, it connects
 * model.onChange to host.invalidate itself.
 */
#include "Corvelane/Scenery/CountdownCard.hpp"
#include "Platform/UI/Environment.hpp"
#include "Platform/UI/TestDriver.hpp"
#include "SceneryRender.hpp"

#include <algorithm>
#include <cmath>

namespace corvelane {
namespace {

using namespace platform::ui;
using testing::expectColor;
using testing::renderScenery;

TEST(CountdownModelTest, StartsAtThreeAndReportsOnlyRealChanges) {
    CountdownModel model;
    EXPECT_EQ(model.value(), 3);
    int changes = 0;
    model.onChange = [&] { ++changes; };
    // Setting 3 while the value is already 3 is not a change. Of the two calls setting 2, only the
    // first changes anything, so the count ends at 1.
    model.setValue(3);
    model.setValue(2);
    model.setValue(2);
    EXPECT_EQ(model.value(), 2);
    EXPECT_EQ(changes, 1);
}

TEST(CountdownCardTest, IsOneElementThatFollowsTheModel) {
    CountdownModel model;
    OffscreenHost host([&] { return CountdownCard(model); }, {.size = Size{300, 300}});
    // This ties each model change to a host invalidation, so the driver queries below see the new
    // value.
    model.onChange = [&] { host.invalidate(); };
    TestDriver driver(host);
    // The card exposes one combined label, such as "Standby, 3", instead of its children's own
    // texts, so "STANDBY" never appears in the dump.
    EXPECT_EQ(driver.dump().find("STANDBY"), std::string::npos) << "children are hidden";
    EXPECT_TRUE(driver.find("Standby, 3"));
    model.setValue(2);
    // Advancing two seconds lets any change animation finish before the tree is queried again.
    host.advance(2);
    EXPECT_TRUE(driver.find("Standby, 2"));
    EXPECT_FALSE(driver.find("Standby, 3"));
}

// The numeral's pixels: the rows of the card where the big glyphs sit.
int glowingPixels(const Image& image) {
    int count = 0;
    // Every second pixel of a 100 × 130 block is sampled, 50 × 65 = 3250 samples, and only bright
    // warm ones count: red above 0.9 and green above 0.8.
    for (int y = 100; y < 230; y += 2) {
        for (int x = 100; x < 200; x += 2) {
            const RGBA c = image.colorAt({double(x), double(y)});
            count += c.red > 0.9 && c.green > 0.8 ? 1 : 0;
        }
    }
    return count;
}

TEST(CountdownCardTest, RendersTheCardInsideAClearMargin) {
    for (int value : {3, 1}) {
        CountdownModel model;
        model.setValue(value);
        const Image image = renderScenery([&] { return CountdownCard(model); }, {300, 300},
                                          "countdown-" + std::to_string(value));
        // x 15 lies in the clear margin outside the card, while {60, 60} lies inside the card's
        // fill, which is about 92% opaque.
        EXPECT_EQ(image.colorAt({15, 150}).alpha, 0) << "the margin is clear";
        const RGBA card = image.colorAt({60, 60});
        EXPECT_NEAR(card.alpha, 0.92, 0.02);
        expectColor(card, 14, 10, 8, "card fill", 2);
        // More than 50 of the 3250 samples must glow, for both the numeral 3 and the numeral 1.
        EXPECT_GT(glowingPixels(image), 50) << "the numeral " << value << " shows";
    }
}

// The largest change in brightness between two renders over the band between "STANDBY" and the
// top of the settled numeral.
double bandChange(const Image& a, const Image& b) {
    double most = 0;
    // The band covers rows 78 to 95 and columns 100 to 199. Only the green channel (0 to 1) is
    // compared, and the largest absolute difference is kept.
    for (int y = 78; y < 96; ++y) {
        for (int x = 100; x < 200; ++x) {
            const Point p{double(x), double(y)};
            most = std::max(most, std::abs(a.colorAt(p).green - b.colorAt(p).green));
        }
    }
    return most;
}

TEST(CountdownCardTest, ChangingTheValueMovesTheNumeralUnlessMotionIsReduced) {
    // Mid-change the spring drops the new numeral in from above, through the band over the
    // numeral; the fade blends the two in place, so that band hardly changes.
    for (bool reduce : {false, true}) {
        // Motion reduction is a display-wide setting, so each pass sets it before building its
        // host.
        setDisplayShouldReduceMotion(reduce);
        CountdownModel model;
        OffscreenHost host([&] { return CountdownCard(model); }, {.size = Size{300, 300}, .scale = 1});
        const Image before = host.render();
        model.setValue(2);
        host.invalidate();
        // 0.12 s into the change, the spring is still moving while the fade is part way through.
        host.advance(0.12);
        const Image mid = host.render();
        const std::filesystem::path dir = CORVELANE_SCENERY_RENDER_DIR;
        // The mid-change frame is saved under a different name for each mode, for a person to
        // compare.
        mid.writePNG((dir / (reduce ? "countdown-3-to-2-faded.png" : "countdown-3-to-2.png")).string());
        if (reduce) {
            // The thresholds leave a gap: a fade must stay under 0.15, while the drop must exceed
            // 0.3 somewhere in the band.
            EXPECT_LT(bandChange(before, mid), 0.15)
                << bandChange(before, mid) << "the fade does not move the numeral";
        } else {
            EXPECT_GT(bandChange(before, mid), 0.3)
                << bandChange(before, mid) << "the new numeral drops in from above";
        }
    }
    // This puts motion back to unreduced, so tests that run afterwards do not inherit the last
    // pass's setting.
    setDisplayShouldReduceMotion(false);
}

} // namespace
} // namespace corvelane
