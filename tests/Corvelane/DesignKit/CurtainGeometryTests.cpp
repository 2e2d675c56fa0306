#include "Corvelane/DesignKit/CurtainGeometry.hpp"

#include <algorithm>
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

TEST(CurtainGeometry, FoldStopsRepeatDeepMidHiMidPerFold) {
    const auto stops = foldStops(2);
    const std::vector<FoldStop> expected{
        {VelvetShade::deep, 0},    {VelvetShade::mid, 0.175}, {VelvetShade::hi, 0.275},
        {VelvetShade::mid, 0.375}, {VelvetShade::deep, 0.5},  {VelvetShade::mid, 0.675},
        {VelvetShade::hi, 0.775},  {VelvetShade::mid, 0.875}, {VelvetShade::deep, 1.0},
    };
    ASSERT_EQ(stops.size(), expected.size());
    for (size_t i = 0; i < stops.size(); ++i) {
        EXPECT_EQ(stops[i].shade, expected[i].shade) << i;
        EXPECT_NEAR(stops[i].location, expected[i].location, 1e-12) << i;
    }
    EXPECT_EQ(foldStops(13).size(), 53u);
    EXPECT_EQ(foldStops(0), (std::vector<FoldStop>{{VelvetShade::deep, 1.0}}));
    const auto many = foldStops(13);
    EXPECT_TRUE(std::is_sorted(many.begin(), many.end(),
                               [](const FoldStop& a, const FoldStop& b) { return a.location < b.location; }));
}

using Kind = OutlineSegment::Kind;

TEST(CurtainGeometry, TieBackAtRestIsThePlainRectangle) {
    for (bool trailing : {true, false}) {
        const auto outline = tieBackOutline(Rect(0, 0, 100, 200), 0, trailing);
        ASSERT_EQ(outline.size(), 6u);
        const double freeX = trailing ? 100 : 0;
        EXPECT_EQ(outline[2].to, (Point{freeX, 124}));
        EXPECT_EQ(outline[2].control.x, freeX);
        EXPECT_EQ(outline[3].to, (Point{freeX, 200}));
        EXPECT_EQ(outline[3].control.x, freeX);
    }
}

TEST(CurtainGeometry, TieBackDrawsTheFreeEdgeInToAWaist) {
    // Left-hand panel: free edge on the right.
    const auto left = tieBackOutline(Rect(0, 0, 100, 200), 1, true);
    const Outline expectedLeft{
        {Kind::move, {0, 0}, {}},           {Kind::line, {100, 0}, {}}, {Kind::quad, {50, 124}, {100, 68.2}},
        {Kind::quad, {85, 200}, {45, 162}}, {Kind::line, {0, 200}, {}}, {Kind::close, {}, {}},
    };
    ASSERT_EQ(left.size(), expectedLeft.size());
    for (size_t i = 0; i < left.size(); ++i) {
        EXPECT_EQ(left[i].kind, expectedLeft[i].kind) << i;
        EXPECT_NEAR(left[i].to.x, expectedLeft[i].to.x, 1e-9) << i;
        EXPECT_NEAR(left[i].to.y, expectedLeft[i].to.y, 1e-9) << i;
        EXPECT_NEAR(left[i].control.x, expectedLeft[i].control.x, 1e-9) << i;
        EXPECT_NEAR(left[i].control.y, expectedLeft[i].control.y, 1e-9) << i;
    }
    // Right-hand panel is the mirror image.
    const auto right = tieBackOutline(Rect(0, 0, 100, 200), 1, false);
    ASSERT_EQ(right.size(), left.size());
    for (size_t i = 0; i + 1 < right.size(); ++i) {
        EXPECT_NEAR(right[i].to.x, 100 - left[i].to.x, 1e-9) << i;
        EXPECT_NEAR(right[i].to.y, left[i].to.y, 1e-9) << i;
        if (right[i].kind == Kind::quad) {
            EXPECT_NEAR(right[i].control.x, 100 - left[i].control.x, 1e-9) << i;
            EXPECT_NEAR(right[i].control.y, left[i].control.y, 1e-9) << i;
        }
    }
}

// y of a quadratic segment at its parameter midpoint.
double midY(Point from, const OutlineSegment& quad) {
    return 0.25 * from.y + 0.5 * quad.control.y + 0.25 * quad.to.y;
}

TEST(CurtainGeometry, SwagsDipToNinetyFivePercentAtTheirMiddles) {
    const auto outline = swagsOutline(Rect(0, 0, 360, 20), 7);
    ASSERT_EQ(outline.size(), 2u + 7u + 2u);
    EXPECT_EQ(outline[1].to, (Point{0, 11}));
    Point from = outline[1].to;
    for (int i = 0; i < 7; ++i) {
        const auto& swag = outline[2 + i];
        ASSERT_EQ(swag.kind, Kind::quad);
        EXPECT_NEAR(swag.to.x, (i + 1) * 360.0 / 7, 1e-9);
        EXPECT_NEAR(swag.to.y, 11, 1e-9);
        EXPECT_NEAR(midY(from, swag), 19, 1e-9);
        from = swag.to;
    }
    EXPECT_EQ(outline[9].to, (Point{360, 0}));
    EXPECT_EQ(outline[10].kind, Kind::close);
}

} // namespace
} // namespace corvelane::curtain
