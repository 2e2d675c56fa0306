#include "Corvelane/DesignKit/CurtainGeometry.hpp"

#include <gtest/gtest.h>

namespace corvelane::curtain {
namespace {

TEST(CurtainGeometry, PanelAndStageWidthsFollowTheOpening) {
    struct Case {
        double width, open, panel, stage;
    };
    const Case cases[] = {
        {360, 0, 180, 144},       // closed: each panel covers half; the stage frame is still capped at 0.3 w
        {360, 0.42, 119.52, 144}, // counting down: stage 108 pt in from each side at most
        {360, 1, 36, 288},        // fully open
        {40, 0, 26, 16},          // narrow: never below 26 pt; the cap 0.3 w = 12 applies
        {40, 1, 26, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << " open " << c.open);
        const double p = panelWidth(c.width, c.open);
        EXPECT_NEAR(p, c.panel, 1e-9);
        EXPECT_NEAR(stageWidth(c.width, p), c.stage, 1e-9);
    }
}

TEST(CurtainGeometry, ThresholdsAreStrict) {
    EXPECT_EQ(stageOpacity(0.3), 0);
    EXPECT_EQ(stageOpacity(0.3000001), 1);
    EXPECT_EQ(stageOpacity(0.42), 1);
    EXPECT_EQ(frontOpacity(0.05), 0);
    EXPECT_EQ(frontOpacity(0.0499999), 1);
    EXPECT_EQ(frontOpacity(0), 1);
    EXPECT_FALSE(footlightsLit(0.9));
    EXPECT_FALSE(footlightsLit(0.45));
    EXPECT_TRUE(footlightsLit(0.9000001));
    EXPECT_TRUE(footlightsLit(1));
}

TEST(CurtainGeometry, StageLightDimsWithLit) {
    EXPECT_NEAR(stageGlowOpacity(0.45), 0.204, 1e-12);
    EXPECT_NEAR(floorPoolOpacity(0.45), 0.072, 1e-12);
    EXPECT_NEAR(stageGlowOpacity(0), 0.06, 1e-12);
    EXPECT_NEAR(floorPoolOpacity(1), 0.16, 1e-12);
}

TEST(CurtainGeometry, FoldAndSwagCountsFollowTheWidthWithFloors) {
    EXPECT_EQ(foldCount(180), 13);
    EXPECT_EQ(foldCount(38.99), 3);
    EXPECT_EQ(foldCount(52), 4);
    EXPECT_EQ(foldCount(0), 3);
    EXPECT_EQ(swagCount(360), 7);
    EXPECT_EQ(swagCount(100), 4);
    EXPECT_EQ(swagCount(0), 4);
}

} // namespace
} // namespace corvelane::curtain
